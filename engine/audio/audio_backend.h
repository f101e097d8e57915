#pragma once
// What the audio system asks of a sound device. The desktop game plugs in a real one; tests and
// headless runs use NullAudioBackend (the default) or RecordingAudioBackend.
//
// The engine keeps time itself (see AudioSource): it starts a voice, pushes parameter changes,
// and stops the voice when the engine says the clip has ended. A backend whose voice ends a
// little earlier on its own simply ignores the later StopVoice.
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/math/math.h"

namespace engine {

using VoiceId = unsigned long long;  // 0 is never a voice

struct VoiceParams {
    float volume = 1;        // source volume x one-shot scale, 0 when muted (master not applied)
    float pitch = 1;
    bool loop = false;
    float spatialBlend = 0;
    Vector3 position{};      // the source's world position
    bool ignoreListenerPause = false;  // keeps sounding through PauseAll
    bool operator==(const VoiceParams&) const = default;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // startSeconds: where in the clip to begin.
    virtual VoiceId PlayVoice(const AudioClip& clip, const VoiceParams& params, float startSeconds) = 0;
    virtual void StopVoice(VoiceId voice) = 0;
    virtual void SetVoiceParams(VoiceId voice, const VoiceParams& params) = 0;
    virtual void PauseVoice(VoiceId voice) = 0;   // one source paused
    virtual void ResumeVoice(VoiceId voice) = 0;
    virtual void SetMasterVolume(float volume) = 0;
    // The listener pause: every voice without ignoreListenerPause holds (also voices started
    // while paused) until ResumeAll.
    virtual void PauseAll() = 0;
    virtual void ResumeAll() = 0;
    // The listener's pose in the world, once a frame while a listener is enabled.
    virtual void SetListener(Vector3 position, Quaternion rotation) = 0;
};

// Plays nothing; hands out voice ids.
class NullAudioBackend : public AudioBackend {
public:
    VoiceId PlayVoice(const AudioClip&, const VoiceParams&, float) override { return ++last_; }
    void StopVoice(VoiceId) override {}
    void SetVoiceParams(VoiceId, const VoiceParams&) override {}
    void PauseVoice(VoiceId) override {}
    void ResumeVoice(VoiceId) override {}
    void SetMasterVolume(float) override {}
    void PauseAll() override {}
    void ResumeAll() override {}
    void SetListener(Vector3, Quaternion) override {}

private:
    VoiceId last_ = 0;
};

// Records every call, for tests.
class RecordingAudioBackend : public AudioBackend {
public:
    struct Voice {
        VoiceId id = 0;
        std::string clip;
        VoiceParams params;   // latest
        float startSeconds = 0;
        bool active = true;   // not stopped yet
        bool paused = false;
    };
    struct Call {
        std::string what;  // "play", "stop", "params", "pause", "resume", "master", "pauseAll", "resumeAll"
        VoiceId voice = 0;
        std::string clip;
        float value = 0;   // master volume for "master"
    };

    VoiceId PlayVoice(const AudioClip& clip, const VoiceParams& params, float startSeconds) override;
    void StopVoice(VoiceId voice) override;
    void SetVoiceParams(VoiceId voice, const VoiceParams& params) override;
    void PauseVoice(VoiceId voice) override;
    void ResumeVoice(VoiceId voice) override;
    void SetMasterVolume(float volume) override;
    void PauseAll() override;
    void ResumeAll() override;
    // Kept apart from calls(): it comes every frame.
    void SetListener(Vector3 position, Quaternion rotation) override;

    const std::vector<Voice>& voices() const { return voices_; }  // in start order
    const std::vector<Call>& calls() const { return calls_; }
    const Voice* Find(VoiceId id) const;
    int PlayCount(const std::string& clip) const;  // voices ever started with this clip
    int ActiveCount() const;                        // voices started and not stopped
    std::vector<std::string> ActiveClips() const;
    float masterVolume() const { return master_; }
    bool allPaused() const { return allPaused_; }
    Vector3 listenerPosition() const { return listenerPosition_; }
    Quaternion listenerRotation() const { return listenerRotation_; }
    int listenerUpdates() const { return listenerUpdates_; }
    void Clear() { voices_.clear(); calls_.clear(); }

private:
    Voice* FindMutable(VoiceId id);
    std::vector<Voice> voices_;
    std::vector<Call> calls_;
    VoiceId last_ = 0;
    float master_ = 1;
    bool allPaused_ = false;
    Vector3 listenerPosition_{};
    Quaternion listenerRotation_ = Quaternion::identity();
    int listenerUpdates_ = 0;
};

}  // namespace engine
