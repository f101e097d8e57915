#include "engine/speech_espeak/espeak_speech.h"

#include <espeak-ng/speak_lib.h>

#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "engine/core/log.h"

namespace engine {

namespace {

int Collect(short* wav, int count, espeak_EVENT* events) {
    if (wav && count > 0 && events && events->user_data) {
        auto* out = static_cast<std::vector<int16_t>*>(events->user_data);
        out->insert(out->end(), wav, wav + count);
    }
    return 0;  // go on
}

class EspeakSpeech : public SpeechService {
public:
    explicit EspeakSpeech(int rate) : rate_(rate) {}

    std::shared_ptr<AudioClip> Speak(const std::string& text) override {
        if (text.empty()) return nullptr;
        std::lock_guard<std::mutex> lock(mutex_);
        auto cached = cache_.find(text);
        if (cached != cache_.end()) return cached->second;
        std::vector<int16_t> samples;
        // Plain UTF-8 words: no markup, no phoneme codes, whatever the text holds.
        espeak_ERROR err = espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8,
                                        nullptr, &samples);
        if (err != EE_OK || samples.empty()) return nullptr;
        auto clip = AudioClip::FromSamples("speech", std::move(samples), rate_, 1);
        if (cache_.size() > 64) cache_.clear();
        cache_[text] = clip;
        return clip;
    }
    bool hasVoice() const override { return true; }

private:
    int rate_;
    std::mutex mutex_;
    std::map<std::string, std::shared_ptr<AudioClip>> cache_;
};

}  // namespace

std::shared_ptr<SpeechService> MakeEspeakSpeech(const std::string& voice) {
    static std::mutex mutex;
    static std::weak_ptr<SpeechService> shared;
    static bool failed = false;
    std::lock_guard<std::mutex> lock(mutex);
    if (auto s = shared.lock()) return s;
    if (failed) return std::make_shared<NullSpeechService>();
    int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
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
