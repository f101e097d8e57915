// Animation clip descriptions: a clip is refused with an error line or samples to finite poses.
#include <cmath>
#include <cstdint>

#include "engine/anim/animation_clip.h"
#include "engine/core/log.h"
#include "fuzz/fuzz_util.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::DisableOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Json j = engine::Json::parse(data, data + size, nullptr, false);
    if (j.is_discarded()) return 0;
    auto clip = engine::AnimationClip::FromJson("Fuzz", j);
    if (!clip) return 0;
    FUZZ_CHECK(std::isfinite(clip->length) && clip->length >= 0);
    for (const engine::ClipTrack& track : clip->tracks) {
        for (float t : {-1.0f, 0.0f, 0.5f * clip->length, clip->length, 1e30f}) {
            engine::Vector3 v = track.Sample(t);
            FUZZ_CHECK(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
        }
    }
    return 0;
}
