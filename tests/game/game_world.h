#pragma once
// A small world for game tests: the shared test world with every component type of the game and
// the layers it uses registered, and no haptics left from earlier tests.
#include <string>

#include "engine/anim/register_types.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/register_types.h"
#include "engine/core/registry.h"
#include "engine/render/haptics.h"
#include "engine/render/register_types.h"
#include "engine/ui/register_types.h"
#include "engine/ui/text.h"
#include "game/register_types.h"
#include "kit/register_types.h"
#include "tests/support/test_world.h"

// Tests reach through Refs they have just checked (or that an ASSERT guards); the optimiser's
// "may be null" guesses about those paths are noise here.
#pragma GCC diagnostic ignored "-Wnull-dereference"

namespace gametest {

class GameWorld : public testsupport::TestWorld {
protected:
    GameWorld() : TestWorld(11) {
        engine::RegisterUITypes();
        engine::RegisterRenderTypes();
        engine::RegisterAudioTypes();
        engine::RegisterAnimTypes();
        Corvale::RegisterKitTypes();
        RegisterGameTypes();
    }

    engine::Text* MakeText(const std::string& name, engine::Transform* parent = nullptr) {
        return w.CreateGameObject(name, parent)->AddComponent<engine::Text>();
    }
};

}  // namespace gametest
