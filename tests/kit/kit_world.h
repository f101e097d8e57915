#pragma once
// A small world for kit tests: the shared test world with the kit's types registered, and
// builders for the kit's scene objects.
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/register_types.h"
#include "engine/core/registry.h"
#include "engine/render/register_types.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/register_types.h"
#include "engine/ui/text.h"
#include "kit/audio/audio_manager.h"
#include "kit/hud/game_canvas.h"
#include "kit/hud/target_pointer.h"
#include "kit/player/hero_player_script.h"
#include "kit/profile/advanced_game_manager.h"
#include "kit/register_types.h"
#include "kit/tasks/task_manager.h"
#include "tests/support/test_world.h"

namespace kittest {

// A scene object whose methods count their calls (the tasks' start and end notifications).
class Probe : public engine::Component {
public:
    static void Bind(engine::Binder<Probe>& b) {
        b.Method("Ping", &Probe::Ping);
        b.Method("Pong", &Probe::Pong);
    }
    void Ping() { ++pings; }
    void Pong() { ++pongs; }
    int pings = 0;
    int pongs = 0;
};

class KitWorld : public testsupport::TestWorld {
protected:
    KitWorld() : TestWorld(7) {
        engine::RegisterUITypes();
        engine::RegisterRenderTypes();
        engine::RegisterAudioTypes();
        Corvale::RegisterKitTypes();
        engine::RegisterComponent<Probe>("KitProbe");
    }
};

// The gameplay HUD, profile, sounds and player, as the task list and the profile use them.
class GameplayWorld : public KitWorld {
protected:
    void BuildServices(bool withHud = true, bool withSounds = true) {
        if (withHud) {
            hud = Make<Corvale::GameCanvas>("Canvas");
            hud->Text_Money = Make<engine::Text>("Money", &hud->transform());
            hud->Text_SpendGetNotification = Make<engine::Text>("Notice", &hud->transform());
            arrow = Make<Corvale::TargetPointer>("Arrow", &hud->transform());
        }
        if (withSounds) {
            auto* source = Make<engine::AudioSource>("Sounds");
            source->playOnAwake = false;
            sounds = source->gameObject().AddComponent<Corvale::AudioManager>();
            sounds->audioClip_Coin = Clip("coin");
            sounds->audioClip_Mana = Clip("mana");
            sounds->audioClip_ObjectiveAssigned = Clip("assigned");
            sounds->audioClip_ObjectiveCompleted = Clip("completed");
        }
        player = Make<Corvale::HeroPlayerScript>("Player");
        profile = Make<Corvale::AdvancedGameManager>("GameManager");
    }

    Corvale::GameCanvas* hud = nullptr;
    Corvale::TargetPointer* arrow = nullptr;
    Corvale::AudioManager* sounds = nullptr;
    Corvale::HeroPlayerScript* player = nullptr;
    Corvale::AdvancedGameManager* profile = nullptr;
};

}  // namespace kittest
