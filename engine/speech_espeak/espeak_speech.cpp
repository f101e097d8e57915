/*
 * Turns text into audio clips with espeak-ng, either on demand or ahead of time on a worker
 * thread. Prepare queues a text, Work synthesises it into cache_, and Speak takes it from there or
 * synthesises it itself. queueMutex_ guards the queue, the cache and busyWith_, and is released
 * during synthesis, which runs under synthMutex_, so Prepare need not wait for espeak.
 * MakeEspeakSpeech shares one live service among its callers, or returns one without a voice after
 * a failure.
 */
#include "engine/speech_espeak/espeak_speech.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/log.h"

namespace engine {

namespace {

// espeak delivers the audio in pieces through this callback; user_data is the vector Synthesise
// passed to espeak_Synth. The last call brings a null wav and adds nothing.
int Collect(short* wav, int count, espeak_EVENT* events) {
    if (wav && count > 0 && events && events->user_data) {
        auto* out = static_cast<std::vector<int16_t>*>(events->user_data);
        out->insert(out->end(), wav, wav + count);
    }
    return 0;  // go on
}

// Words are spoken on a worker thread when prepared ahead, else on the caller's; espeak's
// global state is only ever touched under synthMutex_.
class EspeakSpeech : public SpeechService {
public:
    explicit EspeakSpeech(int rate) : rate_(rate), worker_([this] { Work(); }) {}
    ~EspeakSpeech() override {
        {
            std::lock_guard<std::mutex> lock(queueMutex_);
            // Set under the lock, or the worker could test the flag, miss the notify and sleep on
            // while join() waits.
            stopping_ = true;
        }
        wake_.notify_all();
        worker_.join();
    }

    std::shared_ptr<AudioClip> Speak(const std::string& text) override {
        if (text.empty()) return nullptr;
        {
            // Prepared, or being prepared: take it (waiting for the worker if it is on it now).
            std::unique_lock<std::mutex> lock(queueMutex_);
            std::erase(queue_, text);
            done_.wait(lock, [&] { return busyWith_ != text; });
            // A failed synthesis is cached as null, so the text is not tried again while its entry
            // lasts.
            if (auto it = cache_.find(text); it != cache_.end()) return it->second;
        }
        auto clip = Synthesise(text);
        std::lock_guard<std::mutex> lock(queueMutex_);
        Keep(text, clip);
        return clip;
    }

    void Prepare(const std::string& text) override {
        // An empty busyWith_ means idle, so empty text must never enter the queue.
        if (text.empty()) return;
        {
            std::lock_guard<std::mutex> lock(queueMutex_);
            if (cache_.count(text) || busyWith_ == text || std::find(queue_.begin(), queue_.end(), text) != queue_.end())
                return;
            queue_.push_back(text);
        }
        wake_.notify_one();
    }

    bool hasVoice() const override { return true; }

private:
    std::shared_ptr<AudioClip> Synthesise(const std::string& text) {
        std::lock_guard<std::mutex> lock(synthMutex_);
        std::vector<int16_t> samples;
        // Plain UTF-8 words: no markup, no phoneme codes, whatever the text holds.
        espeak_ERROR err = espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8,
                                        nullptr, &samples);
        if (err != EE_OK || samples.empty()) return nullptr;
        return AudioClip::FromSamples("speech", std::move(samples), rate_, 1);
    }

    void Keep(const std::string& text, std::shared_ptr<AudioClip> clip) {  // queueMutex_ held
        // Tested before inserting, so the map can reach 65 entries; the next Keep empties it and
        // leaves one. Clips already handed out live on through their shared_ptr.
        if (cache_.size() > 64) cache_.clear();
        cache_[text] = std::move(clip);
    }

    void Work() {
        std::unique_lock<std::mutex> lock(queueMutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            busyWith_ = queue_.front();
            queue_.pop_front();
            lock.unlock();
            auto clip = Synthesise(busyWith_);
            lock.lock();
            // Stored before busyWith_ is cleared, under one lock, so a Speak woken by done_ can
            // find the clip in the cache.
            Keep(busyWith_, std::move(clip));
            busyWith_.clear();
            done_.notify_all();
        }
    }

    int rate_;
    std::mutex synthMutex_;
    std::mutex queueMutex_;
    std::condition_variable wake_, done_;
    std::deque<std::string> queue_;
    std::string busyWith_;  // what the worker speaks now; empty when idle
    std::map<std::string, std::shared_ptr<AudioClip>> cache_;
    bool stopping_ = false;
    std::thread worker_;    // last: starts once everything above exists
};

}  // namespace

std::shared_ptr<SpeechService> MakeEspeakSpeech(const std::string& voice) {
    static std::mutex mutex;
    static std::weak_ptr<SpeechService> shared;
    static bool failed = false;
    static int rate = 0;  // espeak starts once per process
    std::lock_guard<std::mutex> lock(mutex);
    // While a service is alive the voice argument is ignored; once its last holder lets go, the
    // next call builds a new one with the saved rate.
    if (auto s = shared.lock()) return s;
    if (failed) return std::make_shared<NullSpeechService>();
    // Synchronous mode makes espeak_Synth return only after the last callback, which Synthesise
    // needs because its sample vector is a local.
    if (rate <= 0) rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (rate <= 0 || espeak_SetVoiceByName(voice.c_str()) != EE_OK) {
        failed = true;
        Log::Warning("Speech: no espeak-ng voice \"" + voice + "\" is available; announcements play their chime alone");
        return std::make_shared<NullSpeechService>();
    }
    espeak_SetSynthCallback(Collect);
    espeak_SetParameter(espeakRATE, 150, 0);   // words a minute: an unhurried cabin voice
    espeak_SetParameter(espeakPITCH, 45, 0);
    auto s = std::make_shared<EspeakSpeech>(rate);
    shared = s;
    return s;
}

}  // namespace engine
