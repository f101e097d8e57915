// The OpenAL device on OpenAL Soft's silent "null" output (set before the library first runs),
// and the machine with no device at all.
#include <gtest/gtest.h>

#include <AL/al.h>

#include <cstdlib>

#include "engine/audio/synth.h"
#include "engine/audio_al/openal_backend.h"
#include "engine/core/log.h"

using namespace engine;

namespace {

const bool kSilentDriver = [] { return setenv("ALSOFT_DRIVERS", "null", 1) == 0; }();

std::shared_ptr<AudioClip> Beep(float seconds) {
    synth::Signal s(seconds);
    s.Tone(0, seconds, 440, 0.5f, synth::Wave::Sine, {});
    return s.ToClip("beep");
}

TEST(OpenAL, NoDeviceRunsSilentWithOneLine) {
    LogCapture log;
    auto backend = MakeOpenALBackend("no such sound card");
    ASSERT_NE(backend, nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "Sound: no audio device could be opened (\"no such sound card\"); the game runs silent");
    auto clip = Beep(0.2f);
    VoiceId a = backend->PlayVoice(*clip, {}, 0);
    VoiceId b = backend->PlayVoice(*clip, {}, 0);
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    backend->StopVoice(a);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(OpenAL, PlaysEveryKindOfVoiceAndPlacesTheListener) {
    ASSERT_TRUE(kSilentDriver);
    LogCapture log;
    auto backend = MakeOpenALBackend();
    ASSERT_TRUE(log.Lines().empty()) << log.Lines()[0].text;
    auto beep = Beep(0.5f);
    AudioClip timingOnly("hum", 3.0f);  // no samples: plays as silence

    VoiceParams flat;
    VoiceParams placed;
    placed.spatialBlend = 1;
    placed.position = {1, 1, 4};
    placed.loop = true;
    placed.pitch = 1.2f;
    VoiceId a = backend->PlayVoice(*beep, flat, 0);
    VoiceId b = backend->PlayVoice(*beep, placed, 0.25f);
    VoiceId c = backend->PlayVoice(timingOnly, flat, 0);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    placed.volume = 0;
    placed.pitch = -1;  // held nearly still rather than refused
    backend->SetVoiceParams(b, placed);
    backend->PauseVoice(a);
    backend->PauseAll();
    VoiceParams throughPause;
    throughPause.ignoreListenerPause = true;
    VoiceId d = backend->PlayVoice(*beep, throughPause, 0);
    backend->ResumeAll();
    backend->ResumeVoice(a);
    backend->SetMasterVolume(0.25f);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    for (VoiceId v : {a, b, c, d}) backend->StopVoice(v);
    backend->StopVoice(a);  // again: ignored

    // More voices than sources: the oldest one-shots give way, nothing fails.
    for (int i = 0; i < 100; ++i) EXPECT_NE(backend->PlayVoice(*beep, flat, 0), 0u);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);

    // The listener's pose arrives in OpenAL's right-handed axes.
    backend->SetListener({1, 2, 3}, Quaternion::Euler({0, 90, 0}));
    ALfloat p[3], o[6];
    alGetListenerfv(AL_POSITION, p);
    alGetListenerfv(AL_ORIENTATION, o);
    EXPECT_FLOAT_EQ(p[0], 1);
    EXPECT_FLOAT_EQ(p[1], 2);
    EXPECT_FLOAT_EQ(p[2], -3);
    EXPECT_NEAR(o[0], 1, 1e-5f);  // facing +x
    EXPECT_NEAR(o[2], 0, 1e-5f);
    EXPECT_NEAR(o[4], 1, 1e-5f);  // up stays up
    ALfloat gain = 0;
    alGetListenerf(AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 0.25f);
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
