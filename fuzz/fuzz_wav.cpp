// WAVE files: refused with an error line, or read into a clip whose sizes match its samples.
#include <cstdint>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "fuzz/fuzz_util.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::DisableOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto file = fuzz::ScratchFolder() / "sound.wav";
    fuzz::WriteFile(file, data, size);
    auto clip = engine::AudioClip::LoadWav(file.string(), "Fuzz");
    auto header = engine::AudioClip::LoadWav(file.string(), "Fuzz", true);
    FUZZ_CHECK((clip == nullptr) == (header == nullptr));
    if (!clip) return 0;
    // Nothing is read or promised beyond the bytes the file has.
    FUZZ_CHECK(clip->data().size() * 1 <= size);
    FUZZ_CHECK(clip->samples() * clip->channels() == static_cast<int64_t>(clip->data().size()));
    FUZZ_CHECK(header->samples() >= clip->samples());
    FUZZ_CHECK(clip->length() >= 0 && header->length() >= 0);
    return 0;
}
