#pragma once
// The shipped game as whole-run tests open it: every type registered, placeholder pictures in
// place of the desktop's, the repository's content, and the generator seeded.
#include <cstdint>

#include "engine/core/random.h"
#include "engine/render/register_types.h"
#include "engine/scene/scene_manager.h"
#include "engine/setup/engine_setup.h"
#include "game/register_types.h"

namespace testsupport {

inline void PrepareShippedGame(uint64_t seed) {
    RegisterAllTypes();
    engine::UsePlaceholderRenderAssets();
    engine::UseContentFolder(TTU_SOURCE_DIR "/content");
    engine::Random::InitState(seed);
}

// Scenes of this world load from the repository's content.
inline void UseShippedScenes(engine::World& world) {
    engine::SceneManager::Of(world).SetContentRoot(TTU_SOURCE_DIR "/content");
}

}  // namespace testsupport
