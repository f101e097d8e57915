// The sound-effect player: each event's clip and volume, the work loops that start only on an
// idle source, the stops, and the random paper sound.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "kit_world.h"

using Corvale::AudioManager;

namespace kittest {
namespace {

// Plays sounds through an AudioManager and reads back what reached the sound system. The fixture
// puts the player on one audio source and gives it named fake clips, so a test can tell from a
// voice's clip name which event made it. One-shots layer on that source and leave its own clip
// alone, while the cleaning, repairing and building loops take the source over and start only when
// it is idle. The tests therefore depend on the order of calls and on how much time each step lets
// pass.
class AudioManagerTest : public KitWorld {
protected:
    void SetUp() override {
        source = Make<engine::AudioSource>("Sounds");
        source->playOnAwake = false;
        am = source->gameObject().AddComponent<AudioManager>();
        am->Door_Wooden_Open = Clip("door_open");
        am->Door_Close = Clip("door_close");
        am->Door_TryOpen = Clip("door_try");
        am->Door_UnLock = Clip("door_unlock");
        am->Item_Grab = Clip("grab");
        am->Item_Close = Clip("item_close");
        am->Note_Reading = Clip("note");
        am->Audio_Cabinet_Open = Clip("cabinet");
        am->Audio_Drawer_Open = Clip("drawer");
        am->Audio_Jump = Clip("jump");
        am->Audio_Breathing = Clip("breathing");
        am->audioClip_ObjectiveAssigned = Clip("assigned");
        am->audioClip_ObjectiveCompleted = Clip("completed");
        am->Audio_PressAndHoldMaintainDone = Clip("maintained");
        am->audioClip_Coin = Clip("coin");
        am->audioClip_Mana = Clip("mana");
        // The work clips last 2 s, long enough to be sounding still after the one second of calls
        // in the loop test and over after 1.1 s more.
        am->audioClip_Cleaning = Clip("cleaning", 2.0f);
        am->audioClip_Reparing = Clip("repairing", 2.0f);
        am->audioClip_Building = Clip("building", 2.0f);
        am->audioClip_PaperCrease = {Clip("paper0", 0.1f), Clip("paper1", 0.1f), Clip("paper2", 0.1f)};
        // Comes last, so the clips above are assigned by the time the object goes live.
        Activate();
    }

    engine::AudioSource* source = nullptr;
    AudioManager* am = nullptr;
};

TEST_F(AudioManagerTest, EachEventPlaysItsClipAsAOneShot) {
    am->Play_Door_Close();  // before the first frame the source is not fetched yet
    EXPECT_EQ(sound->PlayCount("door_close"), 0);
    w.Step();

    struct Case {
        // A member pointer lets one loop call each play method and keeps its clip and volume in
        // the same row.
        void (AudioManager::*play)();
        const char* clip;
        float volume;
    };
    const Case cases[] = {
        {&AudioManager::Play_Door_Wooden_Open, "door_open", 1},
        {&AudioManager::Play_Door_Close, "door_close", 1},
        {&AudioManager::Play_Door_TryOpen, "door_try", 1},
        {&AudioManager::Play_Door_UnLock, "door_unlock", 1},
        {&AudioManager::Play_Item_Grab, "grab", 1},
        {&AudioManager::Play_Item_Close, "item_close", 1},
        {&AudioManager::Play_Note_Reading, "note", 1},
        {&AudioManager::Play_Audio_Cabinet_Open, "cabinet", 1},
        {&AudioManager::Play_Audio_Drawer_Open, "drawer", 1},
        {&AudioManager::Play_Jump, "jump", 1},
        {&AudioManager::Play_Audio_Breathing, "breathing", 1},
        {&AudioManager::Play_ObjectiveAssigned, "assigned", 1},
        {&AudioManager::Play_ObjectiveCompleted, "completed", 1},
        {&AudioManager::Play_Audio_PressAndHoldMaintainDone, "maintained", 1},
        {&AudioManager::Play_audioClip_Coin, "coin", 0.5f},
        {&AudioManager::Play_audioClip_Mana, "mana", 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        // The count taken before the call proves that it added exactly one voice, so back() is
        // this event's voice and not an earlier one.
        size_t before = sound->voices().size();
        std::invoke(c.play, *am);
        ASSERT_EQ(sound->voices().size(), before + 1);
        EXPECT_EQ(sound->voices().back().clip, c.clip);
        EXPECT_FLOAT_EQ(sound->voices().back().params.volume, c.volume);
    }
    EXPECT_EQ(source->clip, nullptr) << "one-shots leave the source's own clip alone";
    // One for each of the 16 rows; the call made before the first frame added nothing.
    EXPECT_EQ(source->oneShotCount(), 16) << "they layer";
}

TEST_F(AudioManagerTest, JumpResetsThePitch) {
    w.Step();
    // An odd pitch set beforehand shows that the jump itself puts it back to 1, on the source as
    // well as on the new voice.
    source->pitch = 1.4f;
    am->Play_Jump();
    EXPECT_FLOAT_EQ(source->pitch, 1.0f);
    EXPECT_FLOAT_EQ(sound->voices().back().params.pitch, 1.0f);
}

TEST_F(AudioManagerTest, AWorkLoopStartsOnceAndBlocksOthersUntilTheSourceIsIdle) {
    w.Step();
    for (int frame = 0; frame < 60; ++frame) {  // a second of cleaning, called every frame
        am->Play_Audio_Cleaning();
        // Cleaning is asked for first in each frame, so it wins the idle source and building is
        // refused for as long as the clip lasts.
        am->Play_Audio_Building();
        w.Step();
    }
    EXPECT_EQ(sound->PlayCount("cleaning"), 1);
    EXPECT_EQ(sound->PlayCount("building"), 0);
    // Unlike a one-shot, a loop sets the source's own clip.
    EXPECT_EQ(source->clip, am->audioClip_Cleaning);

    // 1 s in the loop plus 1.1 s here makes 2.1 s, just past the clip's end.
    w.RunFor(1.1);  // the 2 second clip has ended
    ASSERT_FALSE(source->isPlaying());
    am->Play_Audio_Building();
    EXPECT_EQ(sound->PlayCount("building"), 1);

    // Any stop silences the source, whatever it plays; then another loop may start.
    am->Stop_Audio_Cleaning();
    // It was the building loop that played, yet the stop named after cleaning ended it.
    EXPECT_FALSE(source->isPlaying());
    am->Play_Audio_Reparing();
    EXPECT_EQ(sound->PlayCount("repairing"), 1);
    am->Stop_Audio_Building();
    EXPECT_FALSE(source->isPlaying());

    // A one-shot still sounding keeps the source busy too.
    am->Play_Door_Close();
    am->Play_Audio_Cleaning();
    // Still the one start from the loop above: the door sound made the source busy, so this call
    // was dropped.
    EXPECT_EQ(sound->PlayCount("cleaning"), 1);
}

TEST_F(AudioManagerTest, PaperSoundPicksEveryElementAlike) {
    w.Step();
    std::map<std::string, int> counts;
    const int plays = 1200;
    for (int i = 0; i < plays; ++i) {
        am->Play_audioClip_PaperCrease();
        // A frame after each 20 plays lets time move on. Finished voices stay in the list, which
        // is why all 1200 can be counted at the end.
        if (i % 20 == 0) w.Step();
    }
    for (const auto& v : sound->voices()) ++counts[v.clip];
    ASSERT_EQ(counts.size(), 3u);
    for (const auto& [clip, n] : counts) {
        // An even pick gives 400 per clip with a standard deviation of about 16, so a margin of 80
        // is nearly five deviations and a fair pick practically never fails.
        EXPECT_GT(n, plays / 3 - 80) << clip;
        EXPECT_LT(n, plays / 3 + 80) << clip;
    }
    am->audioClip_PaperCrease.clear();
    am->Play_audioClip_PaperCrease();  // nothing to pick: nothing plays
    // The total is still 1200, so the call on the empty list added no voice.
    EXPECT_EQ(static_cast<int>(sound->voices().size()), plays);
}

}  // namespace
}  // namespace kittest
