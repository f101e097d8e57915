#include "kit/register_types.h"

#include "engine/core/registry.h"
#include "kit/audio/audio_manager.h"
#include "kit/camera/camera_script.h"
#include "kit/camera/fps_hand_rotator.h"
#include "kit/hud/empty_graphic.h"
#include "kit/hud/game_canvas.h"
#include "kit/hud/settings_script.h"
#include "kit/hud/target_pointer.h"
#include "kit/movement/first_person_controller.h"
#include "kit/movement/player_controls.h"
#include "kit/player/hero_player_script.h"
#include "kit/profile/advanced_game_manager.h"
#include "kit/tasks/task_item_ui.h"
#include "kit/tasks/task_manager.h"

namespace Corvale {

void RegisterKitTypes() {
    engine::RegisterComponent<TaskManager>("TaskManager");
    engine::RegisterComponent<TaskItemUI>("TaskItemUI");
    engine::RegisterComponent<AdvancedGameManager>("AdvancedGameManager");
    engine::RegisterComponent<AudioManager>("AudioManager");
    engine::RegisterComponent<GameCanvas>("GameCanvas");
    engine::RegisterComponent<TargetPointer>("TargetPointer");
    engine::RegisterComponent<HeroPlayerScript>("HeroPlayerScript");
    engine::RegisterComponent<FirstPersonController>("FirstPersonController");
    engine::RegisterComponent<BasicRigidBodyPush>("BasicRigidBodyPush");
    engine::RegisterComponent<CameraScript>("CameraScript");
    engine::RegisterComponent<FPSHandRotator>("FPSHandRotator");
    engine::RegisterComponent<EmptyGraphic>("EmptyGraphic");
    engine::RegisterComponent<PlayerControls>("PlayerControls");
    engine::RegisterComponent<SettingsScript>("SettingsScript");
}

}  // namespace Corvale
