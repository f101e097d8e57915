#include "kit/hud/speech_manager.h"

#include <cmath>

#include "engine/core/singleton.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"

namespace Corvale {

void SpeechManager::Bind(engine::Binder<SpeechManager>& b) {
    b.Field("Panel_Speech", &SpeechManager::Panel_Speech);
    b.Field("Text_Speaker", &SpeechManager::Text_Speaker);
    b.Field("Text_SpeechText", &SpeechManager::Text_SpeechText);
    b.Method("Show_Speach", &SpeechManager::Show_Speach);
}

void SpeechManager::Awake() { engine::ClaimSingleton(instance, this); }

void SpeechManager::Show_Speach(const std::string& speech, const std::string& speaker) {
    if (engine::Text* name = Text_Speaker.get()) name->SetText(speaker);
    if (engine::Text* text = Text_SpeechText.get()) text->SetText("");
    if (lastRoutine) StopRoutine(lastRoutine);
    lastRoutine = StartRoutine(Type(speech));
    if (engine::GameObject* panel = Panel_Speech.get()) panel->SetActive(true);
    if (hideSpeech) StopRoutine(hideSpeech);
    hideSpeech = StartRoutine(HideLater());
}

namespace {
// Bytes of the first n characters of UTF-8 text (a character is never cut in half).
size_t PrefixBytes(const std::string& s, size_t n) {
    size_t i = 0;
    for (size_t count = 0; i < s.size() && count < n; ++count) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}

size_t CharacterCount(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}
}  // namespace

// The shown length follows game time since the call, not the number of frames, so a line
// takes as long at 30 frames a second as at 144.
engine::Routine SpeechManager::Type(std::string speech) {
    const size_t total = CharacterCount(speech);
    const double start = engine::Time::timeAsDouble();
    size_t shown = 0;
    while (shown < total) {
        co_await engine::NextFrame();
        double elapsed = engine::Time::timeAsDouble() - start;
        auto due = static_cast<size_t>(std::floor(elapsed / CharacterPeriod + 1e-6));
        if (due > total) due = total;
        if (due == shown) continue;
        shown = due;
        if (engine::Text* text = Text_SpeechText.get()) text->SetText(speech.substr(0, PrefixBytes(speech, shown)));
    }
    lastRoutine = 0;
}

engine::Routine SpeechManager::HideLater() {
    co_await engine::WaitSeconds(ShownFor);
    hideSpeech = 0;
    if (engine::GameObject* panel = Panel_Speech.get()) panel->SetActive(false);
}

}  // namespace Corvale
