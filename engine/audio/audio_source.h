#pragma once
// A sound player on an object.
//
// Timing: a source tracks its own clip position in REAL time (time scale 0 does not stop sound),
// advanced by the audio system each frame: position += real dt x |pitch|. A clip that is not
// looping ends when its position reaches its length, so a 2 s clip at pitch 2 plays 1 second.
// Everything stops while AudioListener::pause is set (unless ignoreListenerPause) and while the
// source is paused itself.
//
// Play() restarts the source's own clip from 0. PlayOneShot(clip, scale) layers a clip over
// whatever plays, at volume x scale; one-shots do not touch `clip`, cannot loop, and several may
// sound at once. isPlaying() is true while the own clip or any one-shot is still sounding.
// Stop() silences both. Volume, pitch and mute may change while playing and take effect at once;
// mute keeps the clip running silently.
//
// Lifecycle: OnEnable plays `clip` when playOnAwake is set; OnDisable stops everything (a
// disabled or hidden source is silent and not playing).
#include <memory>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"

namespace engine {

class AudioSource : public Component {
public:
    static void Bind(Binder<AudioSource>& b);
    ~AudioSource() override;

    // ---- fields (scene) ----
    std::shared_ptr<AudioClip> clip;
    float volume = 1;        // 0..1
    float pitch = 1;         // playback rate; 0 holds the position
    bool mute = false;
    bool loop = false;
    bool playOnAwake = true;
    float spatialBlend = 0;  // 0 flat (2D) .. 1 positioned at the object (3D)
    bool ignoreListenerPause = false;  // keeps playing while AudioListener::pause is set

    // ---- playing ----
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // Warning (and nothing plays) for a null clip.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);

    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    // Position of the own clip in seconds; setting it seeks (clamped to the clip's length).
    float time() const { return static_cast<float>(position_); }
    void SetTime(float seconds);
    // How many one-shots are sounding now.
    int oneShotCount() const { return static_cast<int>(oneShots_.size()); }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioSystem;
    struct Voice {
        std::shared_ptr<AudioClip> clip;
        double position = 0;
        float volumeScale = 1;
        unsigned long long id = 0;  // backend voice, 0 = none
        long long startFrame = 0;
        VoiceParams sent{};
    };
    class AudioSystem* System() const;
    void Advance(double realDt, long long frame, bool listenerPaused);
    void SyncParams();
    void StopVoice(Voice& v);

    bool playing_ = false;  // own clip
    bool paused_ = false;
    double position_ = 0;
    unsigned long long voice_ = 0;
    long long startFrame_ = 0;
    std::vector<Voice> oneShots_;
    bool registered_ = false;
    VoiceParams Params(float volumeScale, bool looping) const;
    // Last parameters sent to the backend, so changes are pushed once.
    VoiceParams sent_{};  // own clip's
};

}  // namespace engine
