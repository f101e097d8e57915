#pragma once
// A sound clip: a name, a length in seconds and, when loaded from a file, its samples.
//
// Clips are assets: a scene field holding a clip is written as its name, and
// AssetLibrary::Get().Find<AudioClip>(name) finds one registered in code or else loads
// "<folder>/<name>.wav" (see SetFolder). A name with no file gives no clip (null).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset.h"

namespace engine {

class AudioClip : public Asset {
public:
    AudioClip() = default;
    AudioClip(std::string name, float lengthSeconds, int frequency = 44100, int channels = 1);

    // A clip with no samples (tests, placeholder sounds); registered in the asset library.
    static std::shared_ptr<AudioClip> Create(const std::string& name, float lengthSeconds);
    // A clip holding samples made in code (interleaved 16-bit); not registered.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<int16_t> samples, int frequency,
                                                  int channels = 1);
    // Reads a RIFF/WAVE file (PCM 8/16/24/32-bit or 32-bit float). With headerOnly the samples
    // are skipped and only the length is worked out. Null (and an error line naming the file and
    // the reason) when the file cannot be read or is not a WAVE file.
    static std::shared_ptr<AudioClip> LoadWav(const std::string& path, const std::string& name,
                                              bool headerOnly = false);

    // Where clips are loaded from by name: $TTU_CONTENT_DIR/audio when set, else
    // "content/audio". The app sets it from its content folder.
    static void SetFolder(std::string folder);
    static const std::string& Folder();

    float length() const { return length_; }
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }
    int64_t samples() const { return frames_; }  // sample frames (per channel)
    // Interleaved 16-bit samples; empty for clips made in code or read header only.
    const std::vector<int16_t>& data() const { return data_; }

private:
    float length_ = 0;
    int frequency_ = 44100;
    int channels_ = 1;
    int64_t frames_ = 0;
    std::vector<int16_t> data_;
};

}  // namespace engine
