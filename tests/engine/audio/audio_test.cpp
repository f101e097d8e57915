/*
 * Checks clips, sources, the listener and the audio system of a World without a sound device. The
 * clip tests write WAVE files byte by byte into a temporary folder and compare what the loader
 * returns or logs. The playback tests install a recording backend, let world frames advance the
 * sound clock, and compare a source's own state with the voices the backend was given. Recorded
 * voices stay in the list after they stop, in the order they were started, so tests pick them by
 * index. Listener volume, listener pause and the clip folder are reached through static calls and
 * not through one source.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/register_types.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// The two clips are made from a name and a length only. They carry no samples, which is enough
// because these tests look at timing and voice parameters.
struct AudioFixture : ::testing::Test {
    World world;
    RecordingAudioBackend* backend = nullptr;
    AudioSource* source = nullptr;
    std::shared_ptr<AudioClip> music = std::make_shared<AudioClip>("Music", 2.0f);
    std::shared_ptr<AudioClip> click = std::make_shared<AudioClip>("Click", 0.5f);

    void SetUp() override {
        world.MakeCurrent();
        auto b = std::make_unique<RecordingAudioBackend>();
        // The raw pointer is taken before the move, because the audio system owns the backend
        // afterwards. It is valid as long as the system keeps this backend.
        backend = b.get();
        AudioSystem::Of(world).SetBackend(std::move(b));
        source = world.CreateGameObject("Speaker")->AddComponent<AudioSource>();
        // playOnAwake is on by default, as the ambience test shows. Off, a voice starts only when
        // a test asks for it.
        source->playOnAwake = false;
    }
    // Call it only after something has played: back() needs at least one recorded voice.
    const RecordingAudioBackend::Voice& Last() { return backend->voices().back(); }
};

// A minimal RIFF/WAVE writer for the loader tests.
void WriteWav(const fs::path& path, int channels, int rate, int bits, int frames, bool extraChunk = false) {
    // All samples are zero, since the loader tests that use this writer check counts and lengths,
    // not sound. The bit depth must be a multiple of 8.
    std::vector<unsigned char> data(static_cast<size_t>(frames) * channels * (bits / 8), 0);
    std::ofstream out(path, std::ios::binary);
    // RIFF numbers are little-endian, so the lowest byte goes out first whatever the host's byte
    // order.
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff)); };
    auto u16 = [&](uint16_t v) { out.put(static_cast<char>(v & 0xff)); out.put(static_cast<char>(v >> 8)); };
    const uint32_t extra = extraChunk ? 8 + 3 + 1 : 0;  // odd-sized chunk plus its pad byte
    out.write("RIFF", 4);
    // The RIFF size counts all that follows it: 4 for WAVE, 24 for the format chunk, the optional
    // chunk, 8 for the data header and the samples. 4000 frames of 16-bit mono give 4 + 24 + 0 + 8
    // + 8000 = 8036.
    u32(4 + 24 + extra + 8 + static_cast<uint32_t>(data.size()));
    out.write("WAVE", 4);
    out.write("fmt ", 4);
    u32(16);
    u16(1);
    u16(static_cast<uint16_t>(channels));
    u32(static_cast<uint32_t>(rate));
    // Bytes per second, then bytes per frame: 44100 Hz stereo at 24 bits gives 264600 and 6.
    u32(static_cast<uint32_t>(rate * channels * bits / 8));
    u16(static_cast<uint16_t>(channels * bits / 8));
    u16(static_cast<uint16_t>(bits));
    if (extraChunk) {
        out.write("LIST", 4);
        // The size says 3 and leaves out the pad byte. A reader that skips 3 bytes instead of 4
        // would look for the data chunk one byte too early.
        u32(3);
        out.write("abc", 3);
        out.put(0);
    }
    out.write("data", 4);
    u32(static_cast<uint32_t>(data.size()));
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

// The process id in the name keeps test processes that run side by side apart. The destructor
// removes the folder even when a failed ASSERT leaves the test early.
struct TempDir {
    fs::path path = fs::temp_directory_path() / ("ttu_audio_" + std::to_string(::getpid()));
    TempDir() { fs::create_directories(path); }
    ~TempDir() { fs::remove_all(path); }
};

}  // namespace

// ---- clips ----

TEST(AudioClipFiles, LengthComesFromTheWaveHeader) {
    TempDir dir;
    struct Case {
        const char* file;
        int channels, rate, bits, frames;
        bool extraChunk;
        float length;
    } cases[] = {
        {"mono16.wav", 1, 8000, 16, 4000, false, 0.5f},
        {"stereo24.wav", 2, 44100, 24, 44100 * 3 / 2, true, 1.5f},
        {"mono8.wav", 1, 16000, 8, 4000, false, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        WriteWav(dir.path / c.file, c.channels, c.rate, c.bits, c.frames, c.extraChunk);
        auto clip = AudioClip::LoadWav((dir.path / c.file).string(), "x");
        ASSERT_NE(clip, nullptr);
        // Length is frames over rate: 66150 frames at 44100 Hz make 1.5 s, whatever the channel
        // count or bit depth.
        EXPECT_NEAR(clip->length(), c.length, 1e-5);
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->samples(), c.frames);
        // Samples are stored interleaved, one entry per channel and frame, so the stereo case
        // holds 132300.
        EXPECT_EQ(clip->data().size(), static_cast<size_t>(c.frames * c.channels));
        // With the third argument true the loader keeps the length but no samples.
        auto headerOnly = AudioClip::LoadWav((dir.path / c.file).string(), "x", true);
        ASSERT_NE(headerOnly, nullptr);
        EXPECT_NEAR(headerOnly->length(), c.length, 1e-5);
        EXPECT_TRUE(headerOnly->data().empty());
    }
}

TEST(AudioClipFiles, BadFilesGiveNoClipAndSayWhy) {
    TempDir dir;
    std::ofstream(dir.path / "text.wav") << "this is not a sound";
    LogCapture log;
    EXPECT_EQ(AudioClip::LoadWav((dir.path / "text.wav").string(), "t"), nullptr);
    EXPECT_EQ(AudioClip::LoadWav((dir.path / "missing.wav").string(), "m"), nullptr);
    // One line for each failed load, in call order, so the indexes below tell the two causes
    // apart.
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_NE(log.Lines()[0].text.find("text.wav could not be read: it is not a WAVE file"), std::string::npos);
    EXPECT_NE(log.Lines()[1].text.find("it cannot be opened"), std::string::npos);
}

namespace {
std::string U32Bytes(uint32_t v) {
    std::string b;
    for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xff);
    return b;
}
// A chunk whose size field says `claimed` (by default the bytes it really has).
std::string Chunk(const char* id, const std::string& body, int64_t claimed = -1) {
    // The claimed size is 64 bits wide so that 0xFFFFFFF0 stays positive; in 32 signed bits it
    // would turn negative and select the real size. No pad byte is added for an odd body, so the
    // caller has to append it.
    return std::string(id, 4) + U32Bytes(static_cast<uint32_t>(claimed < 0 ? body.size() : claimed)) + body;
}
// A format block: PCM (1) or float (3), with `extra` bytes after the standard 16.
std::string Fmt(int format, int channels, uint32_t rate, int bits, int extra = 0) {
    // Bytes per frame. This value, the channel count and the bit depth are each written as one low
    // byte and a zero, so they must stay below 256.
    const int block = channels * bits / 8;
    std::string b;
    b += static_cast<char>(format), b += '\0';
    b += static_cast<char>(channels), b += '\0';
    b += U32Bytes(rate) + U32Bytes(rate * static_cast<uint32_t>(block));
    b += static_cast<char>(block), b += '\0';
    b += static_cast<char>(bits), b += '\0';
    return b + std::string(static_cast<size_t>(extra), '\0');
}
std::string Wave(const std::string& chunks) { return "RIFF" + U32Bytes(static_cast<uint32_t>(4 + chunks.size())) + "WAVE" + chunks; }
std::string Floats(std::initializer_list<float> values) {
    std::string b;
    // Copies the float as it lies in memory, which matches the file format on a little-endian host
    // with four-byte floats.
    for (float f : values) b.append(reinterpret_cast<const char*>(&f), 4);
    return b;
}
}  // namespace

TEST(AudioClipFiles, DamagedAndUnusualHeadersAreReadSafely) {
    TempDir dir;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::string bytes;
        int64_t frames;        // -1: refused
        const char* error;     // for a refused file
        // Left empty, the samples are not compared. In the float case not-a-number becomes 0, the
        // infinities are clamped to plus and minus 32767, and 0.5 * 32767 = 16383.5 is cut to
        // 16383.
        std::vector<int16_t> samples;
    } cases[] = {
        // 52 bytes whose sample chunk claims nearly 4 GB: what is there is read, nothing more.
        {"sample chunk claiming 4 GB", Wave(Chunk("fmt ", Fmt(1, 1, 8000, 16)) + Chunk("data", std::string(8, '\1'), 0xFFFFFFF0u)),
         4, "", {}},
        {"format chunk claiming 4 GB", Wave(Chunk("fmt ", Fmt(1, 1, 8000, 16), 0xFFFFFFF0u) + Chunk("data", "")),
         -1, "its format block is cut off", {}},
        {"other chunk claiming 4 GB", Wave(Chunk("fmt ", Fmt(1, 1, 8000, 16)) + Chunk("LIST", "ab", 0xFFFFFFF0u)),
         -1, "it has no sample data", {}},
        {"float samples that are not numbers",
         Wave(Chunk("fmt ", Fmt(3, 1, 8000, 32)) + Chunk("data", Floats({nan, inf, -inf, 0.5f}))), 4, "",
         {0, 32767, -32767, 16383}},
        {"format chunk of odd size with its pad byte",
         Wave(Chunk("fmt ", Fmt(1, 1, 8000, 16, 1)) + '\0' + Chunk("data", std::string(4, '\0'))), 2, "", {0, 0}},
        {"sample rate beyond an int", Wave(Chunk("fmt ", Fmt(1, 1, 0x80000000u, 16)) + Chunk("data", std::string(4, '\0'))),
         -1, "its sample format is not supported", {}},
    };
    // Guards the hand-built bytes: 12 for the RIFF header, 24 for the format chunk, 8 for the data
    // header and 8 for the samples actually present, which are 4 frames of 16 bits.
    ASSERT_EQ(cases[0].bytes.size(), 52u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = dir.path / "case.wav";
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the loader opens the file. The name is reused, hence the truncation.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        LogCapture log;
        auto clip = AudioClip::LoadWav(file.string(), "x");
        // Reading only the header must refuse the same files and count the same frames as a full
        // load, though it never keeps the samples.
        auto header = AudioClip::LoadWav(file.string(), "x", true);
        if (c.frames < 0) {
            EXPECT_EQ(clip, nullptr);
            EXPECT_EQ(header, nullptr);
            ASSERT_FALSE(log.Lines().empty());
            EXPECT_NE(log.Lines()[0].text.find(c.error), std::string::npos) << log.Lines()[0].text;
            continue;
        }
        ASSERT_NE(clip, nullptr);
        ASSERT_NE(header, nullptr);
        // An oversized claim or a stray pad byte that can be read around is accepted without a
        // message.
        EXPECT_TRUE(log.Lines().empty());
        EXPECT_EQ(clip->samples(), c.frames);
        EXPECT_EQ(header->samples(), c.frames);
        if (!c.samples.empty()) {
            EXPECT_EQ(clip->data(), c.samples);
        }
    }
}

TEST(AudioClipFiles, ScenesFindClipsByNameInTheAudioFolder) {
    TempDir dir;
    WriteWav(dir.path / "Door_Close.wav", 1, 8000, 16, 8000);
    // The folder is shared by the whole process, so the old one is kept and put back at the end
    // for later tests.
    std::string old = AudioClip::Folder();
    AudioClip::SetFolder(dir.path.string());
    RegisterAudioTypes();

    World w;
    auto* src = w.CreateGameObject("S")->AddComponent<AudioSource>();
    std::string err;
    // The field is given a bare name, and the clip comes from Door_Close.wav in the folder: 8000
    // frames at 8000 Hz, one second.
    EXPECT_TRUE(SetField(*src, "clip", Json("Door_Close"), err)) << err;
    ASSERT_NE(src->clip, nullptr);
    EXPECT_FLOAT_EQ(src->clip->length(), 1.0f);
    EXPECT_EQ(AssetLibrary::Get().Find<AudioClip>("No_Such_Sound"), nullptr);
    EXPECT_NE(TypeRegistry::Get().Find("AudioListener"), nullptr);

    // Names are confined to the audio folder: a sound beside it is never loaded by name.
    fs::create_directories(dir.path / "Cabin");
    WriteWav(dir.path / "Cabin" / "Chime.wav", 1, 8000, 16, 800);
    // This file really exists beside the folder, so a null result below comes from the name check
    // and not from a missing file. It lies outside the temporary folder and has to be removed by
    // hand.
    WriteWav(dir.path / ".." / (dir.path.filename().string() + "-evil.wav"), 1, 8000, 16, 800);
    EXPECT_NE(AssetLibrary::Get().Find<AudioClip>("Cabin/Chime"), nullptr);
    // Three ways out: a step to the parent, an absolute path, and parent steps hidden behind a
    // valid subfolder. The absolute path is refused even though it points into the folder.
    for (const std::string& name : {"../" + dir.path.filename().string() + "-evil", (dir.path / "Door_Close").string(),
                                   std::string("Cabin/../../") + dir.path.filename().string() + "-evil"}) {
        SCOPED_TRACE(name);
        LogCapture log;
        EXPECT_EQ(AssetLibrary::Get().Find<AudioClip>(name), nullptr);
        EXPECT_TRUE(log.Has(LogLevel::Error, "Asset name \"" + name +
                                                 "\" leaves its folder; asset names are relative to their folder."));
    }
    fs::remove(dir.path / ".." / (dir.path.filename().string() + "-evil.wav"));
    AudioClip::SetFolder(old);
}

// ---- playing and timing ----

TEST_F(AudioFixture, PlayingIsTrackedByLengthOverPitchInRealTime) {
    // Expected end is length over pitch: the 2 s clip lasts 4 s at pitch 0.5 and 1 s at pitch 2. A
    // negative stoppedBy marks the looping case, which has no end to wait for.
    struct Case {
        float pitch;
        bool loop;
        float timeScale;
        double stillPlayingAt, stoppedBy;  // seconds after Play
    } cases[] = {
        {1, false, 1, 1.9, 2.0},
        {2, false, 1, 0.9, 1.0},
        {0.5f, false, 1, 3.9, 4.0},
        {1, false, 0, 1.9, 2.0},  // a stopped game clock does not hold sound
        {1, true, 1, 10.0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        source->clip = music;
        source->pitch = c.pitch;
        source->loop = c.loop;
        world.SetTimeScale(c.timeScale);
        source->Play();
        world.RunFor(c.stillPlayingAt, kDt);
        EXPECT_TRUE(source->isPlaying());
        if (c.stoppedBy > 0) {
            // Runs only the remainder, so the end must fall between the two moments.
            world.RunFor(c.stoppedBy - c.stillPlayingAt, kDt);
            EXPECT_FALSE(source->isPlaying());
            EXPECT_FLOAT_EQ(source->time(), 0.0f);
            EXPECT_FALSE(Last().active);  // the backend voice was stopped too
        }
        // The looping case is still sounding here, and stopping it leaves no voice behind.
        source->Stop();
    }
}

TEST_F(AudioFixture, PlayRestartsTheOwnClipFromTheStart) {
    source->clip = music;
    source->Play();
    world.RunFor(1.5, kDt);
    source->Play();
    // The first voice was stopped and replaced, not layered as a one-shot would be.
    EXPECT_EQ(backend->ActiveCount(), 1);
    // Three seconds have passed since the first Play, more than the clip's length, so only a
    // restart explains that it still plays.
    world.RunFor(1.5, kDt);
    EXPECT_TRUE(source->isPlaying());  // 1.5 s into the second run of a 2 s clip
    EXPECT_NEAR(source->time(), 1.5f, 0.02f);
}

TEST_F(AudioFixture, OneShotsLayerOverWhatPlays) {
    source->clip = music;
    source->volume = 0.8f;
    source->Play();
    world.Step(kDt);
    source->PlayOneShot(click, 0.5f);
    source->PlayOneShot(click);
    EXPECT_EQ(source->clip, music);  // one-shots leave the own clip alone
    EXPECT_EQ(source->oneShotCount(), 2);
    EXPECT_EQ(backend->ActiveCount(), 3);
    // Voice 0 is the music. A one-shot's volume is the source's volume times its own scale: 0.8 *
    // 0.5 = 0.4, and 0.8 with the default scale of 1.
    EXPECT_FLOAT_EQ(backend->voices()[1].params.volume, 0.4f);
    EXPECT_FLOAT_EQ(backend->voices()[2].params.volume, 0.8f);

    // The clicks are 0.5 s long and end here; the 2 s music goes on alone.
    world.RunFor(0.5, kDt);
    EXPECT_EQ(source->oneShotCount(), 0);
    EXPECT_EQ(backend->ActiveClips(), std::vector<std::string>{"Music"});
    EXPECT_TRUE(source->isPlaying());

    // Stop silences the own clip and the one-shots alike.
    source->PlayOneShot(click);
    source->Stop();
    EXPECT_EQ(backend->ActiveCount(), 0);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioFixture, AOneShotAloneCountsAsPlaying) {
    source->PlayOneShot(click);
    EXPECT_TRUE(source->isPlaying());
    // 27 frames, then 3 more, make exactly the 0.5 s of the click. The source has no clip of its
    // own, so only the one-shot keeps isPlaying true.
    world.RunFor(0.45, kDt);
    EXPECT_TRUE(source->isPlaying());
    world.RunFor(0.05, kDt);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(AudioSystem::Of(world).PlayingCount(), 0);
}

TEST_F(AudioFixture, VolumePitchAndMuteReachTheBackendWhilePlaying) {
    source->clip = music;
    source->Play();
    source->volume = 1.5f;  // read clamped
    source->pitch = 1.25f;
    // Volume, pitch and mute are plain fields; a running voice gets their new values when the
    // world steps.
    world.Step(kDt);
    EXPECT_FLOAT_EQ(Last().params.volume, 1.0f);
    EXPECT_FLOAT_EQ(Last().params.pitch, 1.25f);
    source->mute = true;
    world.Step(kDt);
    EXPECT_FLOAT_EQ(Last().params.volume, 0.0f);
    EXPECT_TRUE(source->isPlaying());  // muted sound keeps running

    AudioListener::SetVolume(0.25f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.25f);
    // The listener volume reaches the backend as its master volume at once, with no step in
    // between, and the volume of single voices is left alone.
    EXPECT_FLOAT_EQ(backend->masterVolume(), 0.25f);
    AudioListener::SetVolume(-3);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.0f);
}

TEST_F(AudioFixture, ListenerPauseAndSourcePauseHoldTheClock) {
    auto* menu = world.CreateGameObject("MenuClick")->AddComponent<AudioSource>();
    menu->ignoreListenerPause = true;
    source->clip = music;
    source->Play();
    menu->PlayOneShot(click);
    world.RunFor(0.25, kDt);

    AudioListener::SetPause(true);
    EXPECT_TRUE(backend->allPaused());
    // Much longer than the 1.75 s the music has left, so it would have ended if the listener pause
    // did not hold its clock.
    world.RunFor(5, kDt);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.25f, 0.02f);
    EXPECT_FALSE(menu->isPlaying());  // kept going through the pause
    AudioListener::SetPause(false);
    world.RunFor(1.0, kDt);
    EXPECT_NEAR(source->time(), 1.25f, 0.02f);

    source->Pause();
    world.RunFor(3, kDt);
    // A paused source still counts as playing; the pause shows only in the voice's own flag.
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(backend->voices()[0].paused);
    source->UnPause();
    // 1.25 s were played before the pause, so 0.75 s more reaches the end of the 2 s clip. The 3 s
    // of pause do not count.
    world.RunFor(0.75, kDt);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioFixture, EnableDisableAndMisuse) {
    GameObject* go = world.CreateGameObject("Ambience");
    // Switched off before the component is added, so the clip and loop can be set before
    // playOnAwake takes effect on activation.
    go->SetActive(false);
    auto* amb = go->AddComponent<AudioSource>();
    amb->clip = music;
    amb->loop = true;  // playOnAwake stays on
    EXPECT_FALSE(amb->isPlaying());
    go->SetActive(true);
    EXPECT_TRUE(amb->isPlaying());
    go->SetActive(false);  // a hidden source is silent
    EXPECT_FALSE(amb->isPlaying());
    EXPECT_EQ(backend->ActiveCount(), 0);

    // Capture starts here, so the count of two at the end covers the misuse calls only and proves
    // that playing without a clip logs nothing.
    LogCapture log;
    amb->Play();
    source->PlayOneShot(nullptr);
    EXPECT_FALSE(amb->isPlaying());
    EXPECT_TRUE(log.Has(LogLevel::Warning, "The audio source on \"Ambience\" cannot play while it is switched off."));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "PlayOneShot on \"Speaker\" was given no clip."));
    source->clip = nullptr;
    source->Play();  // no clip: nothing, quietly
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(AudioFixture, DestroyingAPlayingSourceStopsItsVoices) {
    source->clip = music;
    source->Play();
    source->PlayOneShot(click);
    // Both the source's own voice and its one-shot are running at this point, and both must be
    // gone after the step.
    world.Destroy(&source->gameObject());
    world.Step(kDt);
    EXPECT_EQ(backend->ActiveCount(), 0);
    world.RunFor(1, kDt);  // the system holds no stale source
    EXPECT_EQ(AudioSystem::Of(world).PlayingCount(), 0);
}

namespace {

// 3D sound follows the player: the listener's world pose reaches the device every frame, after
// LateUpdate moved the camera, and the last enabled listener wins.
struct Follow : Component {
    // Set by the test to a place other than where the head starts. The backend then sees this
    // position only if the pose is read after LateUpdate.
    Vector3 to{};
    void LateUpdate() override { transform().SetPosition(to); }
};

TEST_F(AudioFixture, TheListenersPoseReachesTheBackendEveryFrame) {
    world.Step(kDt);
    EXPECT_EQ(backend->listenerUpdates(), 0);  // no listener, nothing sent

    GameObject* player = world.CreateGameObject("Player");
    player->transform().SetPosition({2, 0, 5});
    player->transform().SetEulerAngles({0, 90, 0});
    GameObject* head = world.CreateGameObject("Head", &player->transform());
    head->transform().SetLocalPosition({0, 1.6f, 0});
    head->AddComponent<AudioListener>();
    auto* mover = head->AddComponent<Follow>();
    mover->to = {3, 1.6f, 7};
    world.Step(kDt);
    world.Step(kDt);
    // Two frames, two updates: the pose is sent again even when the head has not moved since the
    // frame before.
    EXPECT_EQ(backend->listenerUpdates(), 2);
    EXPECT_NEAR((backend->listenerPosition() - Vector3{3, 1.6f, 7}).Magnitude(), 0, 1e-4f);
    // The head has no turn of its own. The player's yaw of 90 degrees takes forward from +z to +x.
    Vector3 facing = backend->listenerRotation() * Vector3::forward();
    EXPECT_NEAR(facing.x, 1, 1e-4f);  // the parent's turn is part of the pose

    GameObject* other = world.CreateGameObject("Spectator");
    other->transform().SetPosition({-4, 2, 0});
    auto* second = other->AddComponent<AudioListener>();
    world.Step(kDt);
    EXPECT_NEAR((backend->listenerPosition() - Vector3{-4, 2, 0}).Magnitude(), 0, 1e-4f);
    // With the later listener disabled, the earlier one takes over again on the next step.
    second->SetEnabled(false);
    world.Step(kDt);
    EXPECT_NEAR((backend->listenerPosition() - Vector3{3, 1.6f, 7}).Magnitude(), 0, 1e-4f);
    head->SetActive(false);
    int sent = backend->listenerUpdates();
    world.Step(kDt);
    // No enabled listener is left on an active object, so the backend keeps its last pose and gets
    // no new one.
    EXPECT_EQ(backend->listenerUpdates(), sent);
}

}  // namespace

namespace {

// Chime then voice as one clip: at the first clip's rate, the second resampled and mixed down.
TEST(JoinClips, OneClipAtTheFirstRateOrJustTheLengthWithoutSamples) {
    std::vector<int16_t> ramp(100);
    // Each value names its own index, so a sample that landed in the wrong place would show. The
    // largest, 9900, fits in 16 bits.
    for (int i = 0; i < 100; ++i) ramp[static_cast<size_t>(i)] = static_cast<int16_t>(i * 100);
    auto chime = AudioClip::FromSamples("chime", ramp, 1000);                   // 0.1 s at 1000 Hz
    std::vector<int16_t> stereo = {1000, 3000, 1000, 3000, 1000, 3000, 1000, 3000, 1000, 3000};
    auto voice = AudioClip::FromSamples("voice", stereo, 500, 2);               // 5 frames, 0.01 s
    auto joined = JoinClips("boarding", *chime, 0.05f, *voice);
    EXPECT_EQ(joined->name(), "boarding");
    EXPECT_EQ(joined->frequency(), 1000);
    EXPECT_EQ(joined->channels(), 1);
    // 100 frames of chime, 0.05 s of silence at 1000 Hz as 50 frames, and 5 voice frames doubled
    // to 10 because 500 Hz becomes 1000 Hz.
    ASSERT_EQ(joined->samples(), 100 + 50 + 10);
    EXPECT_NEAR(joined->length(), 0.16f, 1e-6f);
    const std::vector<int16_t>& d = joined->data();
    // The last ramp sample comes through unchanged, since the first clip sets the rate and needs
    // no resampling.
    EXPECT_EQ(d[99], 9900);
    EXPECT_EQ(d[120], 0);     // the pause
    EXPECT_EQ(d[150], 2000);  // the voice, both channels averaged
    EXPECT_EQ(d[159], 2000);

    // A clip that has only a length gives nothing to copy, so the result has no samples either and
    // its length is the plain sum of both clips and the pause, 2.36 s.
    AudioClip timingOnly("chime", 2.0f);
    auto bare = JoinClips("boarding", timingOnly, 0.35f, *voice);
    EXPECT_TRUE(bare->data().empty());
    EXPECT_NEAR(bare->length(), 2.0f + 0.35f + 0.01f, 1e-4f);
}

}  // namespace
