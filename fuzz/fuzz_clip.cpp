// Animation clip files: a clip is refused with an error line, or it has a usable length and its
// tracks can be sampled at any time.
#include <cmath>
#include <cstdint>

#include "engine/anim/animation_clip.h"
#include "engine/anim/register_types.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "fuzz/fuzz_util.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::DisableOutput();
    engine::RegisterAnimTypes();
    engine::AnimationClip::SetFolder(fuzz::ScratchFolder().string());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Through the asset library's loader, as a scene naming it would.
    fuzz::WriteFile(fuzz::ScratchFolder() / "Fuzz.json", data, size);
    engine::World world;  // a fresh library for each input
    auto clip = engine::AssetLibrary::Of(world).Find<engine::AnimationClip>("Fuzz");
    if (!clip) return 0;
    FUZZ_CHECK(std::isfinite(clip->length) && clip->length >= 0);
    for (const engine::ClipTrack& track : clip->tracks) {
        for (float t : {-1.0f, 0.0f, 0.5f * clip->length, clip->length, 1e30f}) {
            volatile float x = track.Sample(t).x;
            (void)x;
        }
    }
    return 0;
}
