#pragma once
// A small world for game tests: every component type registered, a memory store, a seeded
// random generator, a recording sound device, no haptics or game hooks left from earlier tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/register_types.h"
#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/register_types.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/render/haptics.h"
#include "engine/render/register_types.h"
#include "engine/store/store.h"
#include "engine/ui/register_types.h"
#include "engine/ui/text.h"
#include "game/register_types.h"
#include "kit/register_types.h"
#include "kit/tasks/task_hooks.h"

// Tests reach through Refs they have just checked (or that an ASSERT guards); the optimiser's
// "may be null" guesses about those paths are noise here.
#pragma GCC diagnostic ignored "-Wnull-dereference"

namespace gametest {

class GameWorld : public ::testing::Test {
protected:
    GameWorld() {
        engine::RegisterUITypes();
        engine::RegisterRenderTypes();
        engine::RegisterAudioTypes();
        engine::RegisterAnimTypes();
        Corvale::RegisterKitTypes();
        RegisterGameTypes();
        engine::SetCurrentStore(engine::MakeMemoryStore());
        engine::Random::InitState(11);
        engine::Haptics::Reset();
        Corvale::TaskHooks::Clear();
        auto backend = std::make_unique<engine::RecordingAudioBackend>();
        sound = backend.get();
        engine::AudioSystem::Of(w).SetBackend(std::move(backend));
    }
    ~GameWorld() override {
        Corvale::TaskHooks::Clear();
        engine::Haptics::Reset();
    }

    engine::Store& store() { return engine::CurrentStore(); }

    // An object switched on by Activate, once its components are filled in, so nothing wakes
    // half set up (as in a scene load).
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

    engine::Text* MakeText(const std::string& name, engine::Transform* parent = nullptr) {
        return w.CreateGameObject(name, parent)->AddComponent<engine::Text>();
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

}  // namespace gametest
