// The espeak-ng voice: words come out as a clip of speech, markup is read as words, and the
// service is shared.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/log.h"
#include "engine/speech_espeak/espeak_speech.h"

using namespace engine;

namespace {

double Energy(const AudioClip& c) {
    double e = 0;
    for (int16_t v : c.data()) e += static_cast<double>(v) * v;
    return c.data().empty() ? 0 : e / static_cast<double>(c.data().size());
}

TEST(Espeak, SpeaksPlainTextAsAClip) {
    LogCapture log;
    auto speech = MakeEspeakSpeech();
    ASSERT_TRUE(speech->hasVoice()) << (log.Lines().empty() ? "" : log.Lines()[0].text);
    EXPECT_EQ(MakeEspeakSpeech(), speech);  // one synthesiser per process

    auto clip = speech->Speak("Welcome aboard flight T T 2 1 4 from Lisbon to Madeira.");
    ASSERT_NE(clip, nullptr);
    EXPECT_GT(clip->length(), 2.0f);
    EXPECT_LT(clip->length(), 12.0f);
    EXPECT_GT(Energy(*clip), 1e4);
    EXPECT_EQ(speech->Speak("Welcome aboard flight T T 2 1 4 from Lisbon to Madeira."), clip);  // cached
    EXPECT_EQ(speech->Speak(""), nullptr);

    // Spoken ahead on the worker: the later request gets that clip, whether the worker has
    // finished or is still on it.
    speech->Prepare("Cabin crew, prepare for landing.");
    speech->Prepare("Tray tables up.");
    auto landing = speech->Speak("Cabin crew, prepare for landing.");
    ASSERT_NE(landing, nullptr);
    EXPECT_EQ(speech->Speak("Cabin crew, prepare for landing."), landing);
    auto tray = speech->Speak("Tray tables up.");
    ASSERT_NE(tray, nullptr);
    EXPECT_LT(tray->length(), landing->length());

    // Markup in the text is not obeyed: a "break" tag is not a ten-second pause.
    auto tagged = speech->Speak("Hello <break time=\"10s\"/> there");
    ASSERT_NE(tagged, nullptr);
    EXPECT_LT(tagged->length(), 8.0f);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(Espeak, AnUnknownVoiceIsOneLineAndNoVoiceWhenNothingWasStarted) {
    // The process's synthesiser may already run (the test above); then the voice is shared and
    // the name is not looked at again, which is what the game relies on.
    LogCapture log;
    auto speech = MakeEspeakSpeech("xx-no-such-voice");
    if (speech->hasVoice()) GTEST_SKIP() << "the shared voice already runs";
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(speech->Speak("anything"), nullptr);
}

}  // namespace
