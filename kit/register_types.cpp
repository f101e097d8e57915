#include "kit/register_types.h"

#include "engine/core/registry.h"
#include "kit/audio/audio_manager.h"
#include "kit/hud/game_canvas.h"
#include "kit/hud/target_pointer.h"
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
}

}  // namespace Corvale
