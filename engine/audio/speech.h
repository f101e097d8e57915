#pragma once
// Speech: text in, a spoken clip out. The desktop game plugs a real voice into the world's audio
// system; everywhere else the null service answers, and callers carry on without a voice.
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"

namespace engine {

class SpeechService {
public:
    virtual ~SpeechService() = default;
    // The text spoken, as a clip with samples; null when there is no voice or nothing to say.
    // The text is read as plain words, never as markup or phonemes.
    virtual std::shared_ptr<AudioClip> Speak(const std::string& text) = 0;
    // Text that will be asked for soon. A service that can, speaks it ahead, off the main
    // thread, so that the later Speak does not hold up a frame.
    virtual void Prepare(const std::string& /*text*/) {}
    virtual bool hasVoice() const = 0;
};

class NullSpeechService : public SpeechService {
public:
    std::shared_ptr<AudioClip> Speak(const std::string&) override { return nullptr; }
    bool hasVoice() const override { return false; }
};

// One clip of `first`, a pause, then `second`, named `name`, at the first clip's rate (the second
// is resampled and mixed down to mono when it differs). When either clip has no samples the
// result has none either, only the joined length.
std::shared_ptr<AudioClip> JoinClips(const std::string& name, const AudioClip& first, float gapSeconds,
                                     const AudioClip& second);

}  // namespace engine
