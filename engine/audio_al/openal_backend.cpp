/*
 * Plays sound through OpenAL: a voice gets an id and, when possible, an AL source, while a clip's
 * samples are uploaded to an AL buffer that its voices share. PlayVoice fetches the buffer, makes
 * room among the sources, applies the parameters and starts playing; later calls find the voice by
 * id. A voice whose source is 0 stays in the table and makes no sound. Pausing one voice and
 * pausing all are separate flags, so neither undoes the other. The factory makes a context current
 * before it builds the backend, since AL calls act on the current context.
 */
#include "engine/audio_al/openal_backend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "engine/core/log.h"

namespace engine {

namespace {

// The engine's world is left-handed (z forward); OpenAL's is right-handed (-z forward).
void ToAL(Vector3 v, ALfloat out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

constexpr size_t kMaxVoices = 48;       // AL sources alive at once
constexpr size_t kBufferCacheLimit = 192;

class OpenALBackend : public AudioBackend {
public:
    OpenALBackend(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {
        // The inverse model gives the gain reference / (reference + rolloff * (distance -
        // reference)), with the distance held between the reference and maximum distances set in
        // Apply.
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        SetMasterVolume(1);
    }
    ~OpenALBackend() override {
        // Sources go before buffers, since AL refuses to delete a buffer that a source still
        // holds; the context is unset before it is destroyed, and the device closes last.
        for (auto& [id, v] : voices_) Release(v);
        for (auto& [clip, b] : buffers_) alDeleteBuffers(1, &b.buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }

    VoiceId PlayVoice(const AudioClip& clip, const VoiceParams& params, float startSeconds) override {
        VoiceId id = ++last_;
        Voice v;
        v.params = params;
        // The buffer comes before MakeRoom: replacing a stale buffer can release sources, and a
        // clip that yields no buffer then costs no other voice its source.
        ALuint buffer = BufferFor(clip);
        // A clip without samples (made for timing only) plays as silence: no source at all.
        if (buffer != 0 && MakeRoom()) {
            alGenSources(1, &v.source);
            if (alGetError() != AL_NO_ERROR) v.source = 0;
        }
        if (v.source != 0) {
            alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer));
            Apply(v);
            if (startSeconds > 0) alSourcef(v.source, AL_SEC_OFFSET, std::min(startSeconds, clip.length()));
            v.clip = &clip;
            // While everything is paused, a voice that heeds the pause is set up but not started;
            // the flag makes ResumeAll start it.
            if (!(allPaused_ && !params.ignoreListenerPause)) alSourcePlay(v.source);
            else v.heldByListener = true;
        }
        v.started = ++startCounter_;
        voices_.emplace(id, v);
        return id;
    }

    void StopVoice(VoiceId voice) override {
        auto it = voices_.find(voice);
        if (it == voices_.end()) return;
        Release(it->second);
        voices_.erase(it);
    }

    void SetVoiceParams(VoiceId voice, const VoiceParams& params) override {
        auto it = voices_.find(voice);
        if (it == voices_.end()) return;
        it->second.params = params;
        Apply(it->second);
    }

    void PauseVoice(VoiceId voice) override {
        auto it = voices_.find(voice);
        if (it == voices_.end() || it->second.source == 0) return;
        it->second.pausedOwn = true;
        alSourcePause(it->second.source);
    }

    void ResumeVoice(VoiceId voice) override {
        auto it = voices_.find(voice);
        if (it == voices_.end() || it->second.source == 0) return;
        it->second.pausedOwn = false;
        // While PauseAll holds the voice, only its own flag is cleared, and ResumeAll starts it
        // later.
        if (!it->second.heldByListener) alSourcePlay(it->second.source);
    }

    void SetMasterVolume(float volume) override { alListenerf(AL_GAIN, std::clamp(volume, 0.0f, 1.0f)); }

    void PauseAll() override {
        allPaused_ = true;
        for (auto& [id, v] : voices_) {
            if (v.source == 0 || v.params.ignoreListenerPause) continue;
            v.heldByListener = true;
            alSourcePause(v.source);
        }
    }

    void ResumeAll() override {
        allPaused_ = false;
        for (auto& [id, v] : voices_) {
            // Goes by the flag and not by ignoreListenerPause, which SetVoiceParams may have
            // changed since the pause.
            if (!v.heldByListener) continue;
            v.heldByListener = false;
            if (!v.pausedOwn) alSourcePlay(v.source);
        }
    }

    void SetListener(Vector3 position, Quaternion rotation) override {
        ALfloat p[3], o[6];
        ToAL(position, p);
        ToAL(rotation * Vector3::forward(), o);
        ToAL(rotation * Vector3::up(), o + 3);
        alListenerfv(AL_POSITION, p);
        alListenerfv(AL_ORIENTATION, o);
    }

private:
    struct Voice {
        ALuint source = 0;
        VoiceParams params;
        // Only compared with cache keys, never dereferenced by the backend.
        const AudioClip* clip = nullptr;
        bool pausedOwn = false;       // PauseVoice
        bool heldByListener = false;  // PauseAll
        unsigned long long started = 0;
    };
    struct Buffer {
        ALuint buffer = 0;
        // The sample count and address the buffer was made from; BufferFor uploads again when
        // either differs.
        int64_t frames = 0;
        const int16_t* data = nullptr;
    };

    void Apply(const Voice& v) {
        if (v.source == 0) return;
        const VoiceParams& p = v.params;
        alSourcef(v.source, AL_GAIN, std::max(0.0f, p.volume));
        // AL only plays forwards; a pitch at or below zero holds the voice nearly still.
        alSourcef(v.source, AL_PITCH, std::clamp(p.pitch, 0.01f, 8.0f));
        alSourcei(v.source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
        ALfloat pos[3] = {0, 0, 0};
        // The blend is a switch at 0.5, not a mix. At 4 m the gain is 1 / (1 + 1 * (4 - 1)) =
        // 0.25; past 40 m it stays at 1 / 40.
        if (p.spatialBlend >= 0.5f) {
            // Placed in the cabin: full volume within a metre, fading to a quarter at 4 m.
            alSourcei(v.source, AL_SOURCE_RELATIVE, AL_FALSE);
            ToAL(p.position, pos);
            alSourcef(v.source, AL_REFERENCE_DISTANCE, 1.0f);
            alSourcef(v.source, AL_ROLLOFF_FACTOR, 1.0f);
            alSourcef(v.source, AL_MAX_DISTANCE, 40.0f);
        } else {
            // Flat: at the listener, whatever its pose.
            alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSourcef(v.source, AL_ROLLOFF_FACTOR, 0.0f);
        }
        alSourcefv(v.source, AL_POSITION, pos);
    }

    // Gives the source back but leaves the voice in the table; source 0 marks it as silent from
    // then on, and a second call does nothing.
    void Release(Voice& v) {
        if (v.source == 0) return;
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        alDeleteSources(1, &v.source);
        v.source = 0;
    }

    // Frees a source for a new voice when all are taken: the oldest voice that is not a loop goes.
    bool MakeRoom() {
        // Counts sources held, so a voice that has played to its end still counts until it is
        // released. With 48 held, the loop below picks the non-looping voice with the smallest
        // start number; when all are loops, the new voice stays silent.
        size_t live = 0;
        for (auto& [id, v] : voices_) live += v.source != 0;
        if (live < kMaxVoices) return true;
        Voice* oldest = nullptr;
        for (auto& [id, v] : voices_)
            if (v.source != 0 && !v.params.loop && (!oldest || v.started < oldest->started)) oldest = &v;
        if (!oldest) return false;
        Release(*oldest);
        return true;
    }

    ALuint BufferFor(const AudioClip& clip) {
        if (clip.data().empty() || clip.samples() <= 0) return 0;
        auto it = buffers_.find(&clip);
        // The same address may hold another clip later: compare what the buffer was made from.
        if (it != buffers_.end() && it->second.data == clip.data().data() && it->second.frames == clip.samples())
            return it->second.buffer;
        if (it != buffers_.end()) {
            DropBuffer(it->second.buffer);
            buffers_.erase(it);
        }
        // At the limit of 192 with at most 48 sources alive, at least 144 buffers belong to no
        // live voice and go.
        if (buffers_.size() >= kBufferCacheLimit) DropUnusedBuffers();
        ALenum format = clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        if (clip.channels() != 1 && clip.channels() != 2) return 0;
        Buffer b;
        alGenBuffers(1, &b.buffer);
        alBufferData(b.buffer, format, clip.data().data(),
                     static_cast<ALsizei>(clip.data().size() * sizeof(int16_t)), clip.frequency());
        // A failed upload is not cached, so the next play of the clip tries again.
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &b.buffer);
            return 0;
        }
        b.frames = clip.samples();
        b.data = clip.data().data();
        buffers_[&clip] = b;
        return b.buffer;
    }

    // A buffer still attached to a source cannot go; detach from stopped voices first.
    void DropBuffer(ALuint buffer) {
        // Asks AL which buffer each source holds and releases matching voices even if they are
        // still playing.
        for (auto& [id, v] : voices_) {
            if (v.source == 0) continue;
            ALint attached = 0;
            alGetSourcei(v.source, AL_BUFFER, &attached);
            if (static_cast<ALuint>(attached) == buffer) Release(v);
        }
        alDeleteBuffers(1, &buffer);
    }

    void DropUnusedBuffers() {
        for (auto it = buffers_.begin(); it != buffers_.end();) {
            bool used = false;
            // A live voice's clip is the key of the buffer it plays, so comparing pointers shows
            // which buffers AL would refuse to delete.
            for (auto& [id, v] : voices_) used |= v.source != 0 && v.clip == it->first;
            if (used) {
                ++it;
            } else {
                alDeleteBuffers(1, &it->second.buffer);
                it = buffers_.erase(it);
            }
        }
    }

    ALCdevice* device_;
    ALCcontext* context_;
    std::unordered_map<VoiceId, Voice> voices_;
    std::unordered_map<const AudioClip*, Buffer> buffers_;
    VoiceId last_ = 0;
    unsigned long long startCounter_ = 0;
    bool allPaused_ = false;
};

}  // namespace

namespace {
// The sound libraries under OpenAL print their own lines on stderr while they look for a device
// (a dozen on a machine without one); the caller gets one line of ours instead.
class QuietStderr {
public:
    QuietStderr() {
        // Flushed first so that text already buffered still reaches the real stderr.
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        // Without a saved copy there would be no way back, so stderr is then left alone.
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        // Flushed while stderr still points at /dev/null, so buffered library text is dropped
        // there.
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};
}  // namespace

std::unique_ptr<AudioBackend> MakeOpenALBackend(const std::string& deviceName) {
    ALCdevice* device = nullptr;
    {
        // The scope restores stderr before anything of ours is logged.
        QuietStderr quiet;
        device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    }
    if (!device) {
        Log::Warning("Sound: no audio device could be opened" +
                     (deviceName.empty() ? std::string() : " (\"" + deviceName + "\")") + "; the game runs silent");
        return std::make_unique<NullAudioBackend>();
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        Log::Warning("Sound: the audio device could not be started; the game runs silent");
        return std::make_unique<NullAudioBackend>();
    }
    return std::make_unique<OpenALBackend>(device, context);
}

}  // namespace engine
