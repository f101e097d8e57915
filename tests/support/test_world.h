#pragma once
// The world kit and game tests build on: a memory store, a seeded random generator, empty game
// hooks, a recording sound device, and a way to fill objects in before they wake.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/store/store.h"

namespace testsupport {

class TestWorld : public ::testing::Test {
protected:
    explicit TestWorld(uint64_t seed) {
        engine::Random::InitState(seed);
        auto backend = std::make_unique<engine::RecordingAudioBackend>();
        sound = backend.get();
        engine::AudioSystem::Of(w).SetBackend(std::move(backend));
    }

    engine::Store& store() { return engine::StoreOf(w); }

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

    static std::shared_ptr<engine::AudioClip> Clip(const std::string& name, float seconds = 1.0f) {
        return engine::AudioClip::Create(name, seconds);
    }

    engine::World w;
    engine::RecordingAudioBackend* sound = nullptr;
    engine::LogCapture log;

private:
    std::vector<engine::GameObject*> pending_;
};

}  // namespace testsupport
