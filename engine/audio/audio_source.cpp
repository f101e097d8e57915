/*
 * Starts, stops and seeks backend voices for one object, and runs its own clock beside them to
 * decide when a clip has ended. Starting a sound registers the source with the audio system, which
 * then calls Advance each frame: changed parameters are pushed first, then positions move and
 * finished sounds are dropped. playing_, voice_ and position_ belong to the own clip and oneShots_
 * to the layered ones, while paused_ holds both.
 */
#include "engine/audio/audio_source.h"

#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

namespace {
constexpr double kEndSlack = 1e-6;  // float steps of 1/60 s must still end a 1 s clip on time
}

void AudioSource::Bind(Binder<AudioSource>& b) {
    b.Field("clip", &AudioSource::clip);
    b.Field("volume", &AudioSource::volume);
    b.Field("pitch", &AudioSource::pitch);
    b.Field("mute", &AudioSource::mute);
    b.Field("loop", &AudioSource::loop);
    b.Field("playOnAwake", &AudioSource::playOnAwake);
    b.Field("spatialBlend", &AudioSource::spatialBlend);
    b.Field("ignoreListenerPause", &AudioSource::ignoreListenerPause);
    b.Method("Play", &AudioSource::Play);
    b.Method("Stop", &AudioSource::Stop);
    b.Method("Pause", &AudioSource::Pause);
    b.Method("UnPause", &AudioSource::UnPause);
    b.Method("isPlaying", &AudioSource::isPlaying);
}

// The audio system keeps plain pointers, so a source still on its list must take itself off before
// it is freed, or the next Update would reach a dead object.
AudioSource::~AudioSource() {
    // OnDisable normally got here first; this covers a source freed without it.
    if (registered_)
        if (auto* s = world().FindSystem<AudioSystem>()) s->Unregister(this);
}

AudioSystem* AudioSource::System() const { return &AudioSystem::Of(world()); }

VoiceParams AudioSource::Params(float volumeScale, bool looping) const {
    VoiceParams p;
    // Only the source's own volume is clamped, before the scale is applied: volume 1.5 with scale
    // 0.5 gives 0.5, not 0.75.
    float v = volume < 0 ? 0 : volume > 1 ? 1 : volume;
    p.volume = mute ? 0 : v * volumeScale;
    p.pitch = pitch;
    p.loop = looping;
    p.spatialBlend = spatialBlend;
    p.position = transform().position();
    p.ignoreListenerPause = ignoreListenerPause;
    return p;
}

void AudioSource::Play() {
    if (!clip) return;
    if (!isActiveAndEnabled()) {
        Log::Warning("The audio source on \"" + gameObject().Path() + "\" cannot play while it is switched off.");
        return;
    }
    AudioSystem* sys = System();
    // The old voice is stopped before its id is overwritten; otherwise it would sound on with no
    // id left to stop it by.
    if (voice_) sys->backend().StopVoice(voice_);
    playing_ = true;
    paused_ = false;
    position_ = 0;
    // Advance skips the frame noted here, because that frame's dt covers time from before the clip
    // began.
    startFrame_ = world().time().frameCount;
    sent_ = Params(1, loop);
    voice_ = sys->backend().PlayVoice(*clip, sent_, 0);
    // One-shots resume with the source.
    for (Voice& v : oneShots_) sys->backend().ResumeVoice(v.id);
    sys->Register(this);
    registered_ = true;
}

void AudioSource::StopVoice(Voice& v) {
    if (v.id)
        if (auto* s = world().FindSystem<AudioSystem>()) s->backend().StopVoice(v.id);
    v.id = 0;
}

// The state is reset even when the world has no audio system; only the backend calls are skipped
// then.
void AudioSource::Stop() {
    AudioSystem* sys = world().FindSystem<AudioSystem>();
    if (sys) {
        if (voice_) sys->backend().StopVoice(voice_);
        for (Voice& v : oneShots_)
            if (v.id) sys->backend().StopVoice(v.id);
    }
    voice_ = 0;
    oneShots_.clear();
    playing_ = false;
    paused_ = false;
    position_ = 0;
    if (sys && registered_) sys->Unregister(this);
    registered_ = false;
}

void AudioSource::Pause() {
    // An idle source cannot be paused. A paused one keeps playing_ and its one-shots, so it still
    // counts as playing and stays registered.
    if (paused_ || !isPlaying()) return;
    paused_ = true;
    AudioSystem* sys = System();
    if (voice_) sys->backend().PauseVoice(voice_);
    for (Voice& v : oneShots_) sys->backend().PauseVoice(v.id);
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    AudioSystem* sys = System();
    if (voice_) sys->backend().ResumeVoice(voice_);
    for (Voice& v : oneShots_) sys->backend().ResumeVoice(v.id);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!oneShot) {
        Log::Warning("PlayOneShot on \"" + gameObject().Path() + "\" was given no clip.");
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::Warning("The audio source on \"" + gameObject().Path() + "\" cannot play while it is switched off.");
        return;
    }
    AudioSystem* sys = System();
    Voice v;
    v.clip = oneShot;
    v.volumeScale = volumeScale;
    v.startFrame = world().time().frameCount;
    v.sent = Params(volumeScale, false);
    v.id = sys->backend().PlayVoice(*oneShot, v.sent, 0);
    // A one-shot added to a paused source is held at once and waits for UnPause with the others.
    if (paused_) sys->backend().PauseVoice(v.id);
    oneShots_.push_back(std::move(v));
    sys->Register(this);
    registered_ = true;
}

bool AudioSource::isPlaying() const { return playing_ || !oneShots_.empty(); }

void AudioSource::SetTime(float seconds) {
    float len = clip ? clip->length() : 0;
    // Without a clip the length is 0, so the position becomes 0 whatever was asked.
    position_ = seconds < 0 ? 0 : seconds > len ? len : seconds;
    if (playing_ && clip) {
        // A backend seeks by starting the voice again where asked.
        AudioSystem* sys = System();
        if (voice_) sys->backend().StopVoice(voice_);
        // The new voice starts with the parameters last sent, so sent_ still describes it and
        // SyncParams pushes any field changed since.
        voice_ = sys->backend().PlayVoice(*clip, sent_, static_cast<float>(position_));
        if (paused_) sys->backend().PauseVoice(voice_);
    }
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

// Compares fresh parameters with those last sent, for each voice, so that an unchanged source
// costs no backend calls. Object movement counts as a change, since the position is among them.
void AudioSource::SyncParams() {
    AudioSystem* sys = System();
    if (playing_ && voice_) {
        VoiceParams p = Params(1, loop);
        if (!(p == sent_)) {
            sys->backend().SetVoiceParams(voice_, p);
            sent_ = p;
        }
    }
    for (Voice& v : oneShots_) {
        VoiceParams p = Params(v.volumeScale, false);
        if (!(p == v.sent)) {
            sys->backend().SetVoiceParams(v.id, p);
            v.sent = p;
        }
    }
}

void AudioSource::Advance(double realDt, long long frame, bool listenerPaused) {
    // Comes before the pause check so that a volume or position changed during a pause still
    // reaches the backend.
    SyncParams();
    if (paused_ || (listenerPaused && !ignoreListenerPause)) return;
    // A negative pitch moves the clock forward like a positive one, and pitch 0 leaves it
    // standing, so the clip does not end by itself.
    const double rate = std::fabs(pitch);
    if (playing_ && startFrame_ != frame) {
        const double len = clip ? clip->length() : 0;
        position_ += realDt * rate;
        // The overshoot carries into the next round: a 1 s loop at 0.9 s advanced by 0.25 s lands
        // on 0.15 s. A looping clip of length 0 takes the other branch and ends.
        if (loop && len > 0) {
            position_ = std::fmod(position_, len);
        } else if (position_ + kEndSlack >= len) {
            // Ended: the position goes back to the start, as after Stop.
            playing_ = false;
            position_ = 0;
            if (voice_) System()->backend().StopVoice(voice_);
            voice_ = 0;
        }
    }
    for (size_t i = 0; i < oneShots_.size();) {
        Voice& v = oneShots_[i];
        if (v.startFrame != frame) v.position += realDt * rate;
        if (v.startFrame != frame && v.position + kEndSlack >= v.clip->length()) {
            StopVoice(v);
            // Erasing moves the next one-shot into slot i, so i only grows when the current one
            // stays.
            oneShots_.erase(oneShots_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
}

}  // namespace engine
