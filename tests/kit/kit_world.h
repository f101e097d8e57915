#pragma once
// A small world for kit tests: a memory store, a recording sound device, a seeded random
// generator, empty game hooks, and builders for the kit's scene objects.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/register_types.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/render/register_types.h"
#include "engine/render/sprite.h"
#include "engine/store/store.h"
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
#include "kit/tasks/task_hooks.h"
#include "kit/tasks/task_manager.h"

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

class KitWorld : public ::testing::Test {
protected:
    KitWorld() {
        engine::RegisterUITypes();
        engine::RegisterRenderTypes();
        engine::RegisterAudioTypes();
        Corvale::RegisterKitTypes();
        engine::RegisterComponent<Probe>("KitProbe");
        engine::SetCurrentStore(engine::MakeMemoryStore());
        engine::Random::InitState(7);
        Corvale::TaskHooks::Clear();
        auto backend = std::make_unique<engine::RecordingAudioBackend>();
        sound = backend.get();
        engine::AudioSystem::Of(w).SetBackend(std::move(backend));
    }
    ~KitWorld() override { Corvale::TaskHooks::Clear(); }

    engine::Store& store() { return engine::CurrentStore(); }

    // An object switched on only after its components are filled in, so nothing wakes half set up.
    template <class T>
    T* Make(const std::string& name, engine::Transform* parent = nullptr) {
        engine::GameObject* go = w.CreateGameObject(name, parent);
        go->SetActive(false);
        pending_.push_back(go);
        return go->AddComponent<T>();
    }
    void Activate() {
        for (engine::GameObject* go : pending_) go->SetActive(true);
        pending_.clear();
    }

    static std::shared_ptr<engine::AudioClip> Clip(const std::string& name, float seconds = 1.0f) {
        return engine::AudioClip::Create(name, seconds);
    }

    engine::World w;
    engine::RecordingAudioBackend* sound = nullptr;
    engine::LogCapture log;

private:
    std::vector<engine::GameObject*> pending_;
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
