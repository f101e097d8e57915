/*
 * Stands in for a sound device by keeping everything it is told in memory. PlayVoice adds a voice
 * under a fresh id and the later per-voice calls look that id up, change the stored voice and
 * append to the call list. An id that is not in the list changes nothing and is not logged. The
 * query methods scan the voice list, where stopped voices remain.
 */
#include "engine/audio/audio_backend.h"

namespace engine {

// The pointer leads into the voice vector, so it must not be kept across a PlayVoice or Clear.
RecordingAudioBackend::Voice* RecordingAudioBackend::FindMutable(VoiceId id) {
    for (auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

const RecordingAudioBackend::Voice* RecordingAudioBackend::Find(VoiceId id) const {
    for (auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

VoiceId RecordingAudioBackend::PlayVoice(const AudioClip& clip, const VoiceParams& params, float startSeconds) {
    Voice v;
    // Incremented before use, so the first id is 1 and 0 stays free to mean no voice.
    v.id = ++last_;
    v.clip = clip.name();
    v.params = params;
    v.startSeconds = startSeconds;
    v.paused = allPaused_ && !params.ignoreListenerPause;
    voices_.push_back(v);
    calls_.push_back({"play", v.id, v.clip, params.volume});
    return v.id;
}

void RecordingAudioBackend::StopVoice(VoiceId voice) {
    Voice* v = FindMutable(voice);
    if (!v) return;
    // Only marked, not erased: a clip started twice and stopped once gives PlayCount 2 and
    // ActiveCount 1.
    v->active = false;
    calls_.push_back({"stop", voice, v->clip, 0});
}

void RecordingAudioBackend::SetVoiceParams(VoiceId voice, const VoiceParams& params) {
    Voice* v = FindMutable(voice);
    if (!v) return;
    v->params = params;
    calls_.push_back({"params", voice, v->clip, params.volume});
}

void RecordingAudioBackend::PauseVoice(VoiceId voice) {
    Voice* v = FindMutable(voice);
    if (!v) return;
    v->paused = true;
    calls_.push_back({"pause", voice, v->clip, 0});
}

void RecordingAudioBackend::ResumeVoice(VoiceId voice) {
    Voice* v = FindMutable(voice);
    if (!v) return;
    v->paused = false;
    calls_.push_back({"resume", voice, v->clip, 0});
}

void RecordingAudioBackend::SetMasterVolume(float volume) {
    master_ = volume;
    calls_.push_back({"master", 0, "", volume});
}

void RecordingAudioBackend::PauseAll() {
    allPaused_ = true;
    calls_.push_back({"pauseAll", 0, "", 0});
}

void RecordingAudioBackend::ResumeAll() {
    allPaused_ = false;
    calls_.push_back({"resumeAll", 0, "", 0});
}

void RecordingAudioBackend::SetListener(Vector3 position, Quaternion rotation) {
    listenerPosition_ = position;
    listenerRotation_ = rotation;
    ++listenerUpdates_;
}

int RecordingAudioBackend::PlayCount(const std::string& clip) const {
    int n = 0;
    for (auto& v : voices_)
        if (v.clip == clip) ++n;
    return n;
}

int RecordingAudioBackend::ActiveCount() const {
    int n = 0;
    for (auto& v : voices_)
        if (v.active) ++n;
    return n;
}

std::vector<std::string> RecordingAudioBackend::ActiveClips() const {
    std::vector<std::string> out;
    // A clip with two unstopped voices is listed twice, and paused voices count as active.
    for (auto& v : voices_)
        if (v.active) out.push_back(v.clip);
    return out;
}

}  // namespace engine
