// Cabin announcements (one at a time, requests while busy dropped) and the repeating countdown.
#include <gtest/gtest.h>

#include "game/others/pre_recorded_announcements.h"
#include "game/others/timer.h"
#include "game/session/game_manager.h"
#include "game_world.h"

namespace gametest {
namespace {

using Type = PreRecordedAnnouncements::AnnouncementType;

class AnnouncementTest : public GameWorld {
protected:
    PreRecordedAnnouncements* Build(bool withSource = true, int clips = 5) {
        auto* a = Make<PreRecordedAnnouncements>("Cabin");
        if (withSource) {
            source = a->gameObject().AddComponent<engine::AudioSource>();
            source->playOnAwake = false;
        }
        const char* names[] = {"boarding", "safety", "takeoff", "landing", "arrival"};
        for (int i = 0; i < clips; ++i) a->announcements.push_back(Clip(names[i], 3.0f));
        Activate();
        return a;
    }
    engine::AudioSource* source = nullptr;
};

TEST_F(AnnouncementTest, ARequestWhileOneIsPlayingIsDroppedAndDoesNotInterrupt) {
    PreRecordedAnnouncements* a = Build();
    a->PlayAnnouncement(Type::Boarding);
    w.RunFor(1.0);
    a->PlayAnnouncement(Type::Safety);
    EXPECT_TRUE(log.Contains("Announcement already playing. Ignored: safety"));
    EXPECT_EQ(source->clip->name(), "boarding");
    EXPECT_EQ(sound->PlayCount("safety"), 0);
    EXPECT_EQ(sound->ActiveCount(), 1);

    // No queue: once boarding has ended the dropped request does not come back by itself.
    w.RunFor(2.5);
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_EQ(sound->PlayCount("safety"), 0);
    a->PlayAnnouncement(1);
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_EQ(source->clip->name(), "safety");

    a->StopAnnouncement();
    EXPECT_FALSE(a->IsPlaying());
    a->PlayAnnouncement(Type::Arrival);
    EXPECT_EQ(sound->PlayCount("arrival"), 1);
}

TEST_F(AnnouncementTest, IndexOutsideTheClipsIsRefused) {
    PreRecordedAnnouncements* a = Build();
    a->PlayAnnouncement(5);
    a->PlayAnnouncement(-1);
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "Invalid announcement index: 5"));
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "Invalid announcement index: -1"));
    EXPECT_FALSE(a->IsPlaying());
    // Checked before the busy test: an invalid index while playing is still called invalid.
    a->PlayAnnouncement(0);
    a->PlayAnnouncement(7);
    EXPECT_TRUE(log.Contains("Invalid announcement index: 7"));
}

TEST_F(AnnouncementTest, MissingSourceOrClipsAreReportedWhenCreated) {
    PreRecordedAnnouncements* a = Build(/*withSource=*/false, /*clips=*/0);
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "No announcements assigned to CabinAnnouncementManager."));
    bool namedError = false;
    for (const engine::LogLine& l : log.Lines())
        namedError = namedError || (l.level == engine::LogLevel::Error && l.text.find("Cabin") != std::string::npos);
    EXPECT_TRUE(namedError);
    a->announcements.push_back(Clip("late"));
    a->PlayAnnouncement(0);  // nothing to play it on
    EXPECT_FALSE(a->IsPlaying());
}

TEST_F(AnnouncementTest, PlaysByNumberFromTheScene) {
    PreRecordedAnnouncements* a = Build();
    engine::CallResult r = engine::CallMethod(a->gameObject(), "PlayAnnouncement", {3});
    EXPECT_TRUE(r.called());
    EXPECT_EQ(source->clip->name(), "landing");
}

class TimerTest : public GameWorld {
protected:
    Timer* Build(float total) {
        display = w.CreateGameObject("TimerDisplay");
        timer = Make<Timer>("Timer");
        timer->TotalTime = total;
        timer->timeText = MakeText("Time", &display->transform());
        timer->OnTimerEndEvents.AddListener([this] { ends.push_back(w.time().time); });
        Activate();
        w.Step();
        return timer;
    }
    std::string Shown() const { return timer->timeText->text; }

    engine::GameObject* display = nullptr;
    Timer* timer = nullptr;
    std::vector<double> ends;
};

TEST_F(TimerTest, TimeReadsWithOneSecondAddedInTwoDigitFields) {
    struct Case {
        float left;
        const char* text;
    };
    for (const Case& c : {Case{4.2f, "00:05"}, Case{0.3f, "00:01"}, Case{-0.01f, "00:00"}, Case{5.0f, "00:06"},
                          Case{59.5f, "01:00"}, Case{125.0f, "02:06"},
                          Case{-1.5f, "00:00"}, Case{-75.0f, "00:00"}})
        EXPECT_EQ(Timer::FormatTime(c.left), c.text) << c.left;
}

TEST_F(TimerTest, TheDisplayShowsOnlyTheLastFiveSeconds) {
    Build(10);
    EXPECT_FALSE(timer->timerIsRunning);
    timer->StartTimer(true);
    w.RunFor(4.0);
    EXPECT_FALSE(display->activeSelf());
    w.RunFor(1.5);  // 4.5 s left
    EXPECT_TRUE(display->activeSelf());
    EXPECT_EQ(Shown(), "00:05");
    w.RunFor(4.3);  // 0.2 s left
    EXPECT_EQ(Shown(), "00:01");
    w.RunUntil([&] { return !ends.empty(); }, 1.0);
    EXPECT_EQ(Shown(), "00:00");  // the frame that crossed zero
    EXPECT_TRUE(log.Contains("Time has run out!"));
    w.Step();
    EXPECT_FALSE(display->activeSelf());  // the next countdown begins hidden
}

TEST_F(TimerTest, OneLongFramePastZeroStillReadsZero) {
    Build(3);
    timer->StartTimer(true);
    w.Step(1.0f);
    w.Step(3.5f);  // from 2 s left to 1.5 s past zero in one frame
    EXPECT_EQ(Shown(), "00:00");
}

TEST_F(TimerTest, AShortCountdownIsShownThroughout) {
    Build(3);
    timer->StartTimer(true);
    for (int i = 0; i < 170; ++i) {
        w.Step();
        if (!ends.empty()) break;
        ASSERT_TRUE(display->activeSelf()) << "frame " << i;
    }
}

TEST_F(TimerTest, EndEventsRepeatEveryCountdownPlusAFrameUntilStopped) {
    const float dt = 0.125f;  // exact in binary: a countdown is a whole number of frames
    Build(2);
    timer->StartTimer(true);
    w.RunFor(6.55, dt);
    ASSERT_EQ(ends.size(), 3u);
    EXPECT_DOUBLE_EQ(ends[1] - ends[0], 2.0 + dt);
    EXPECT_DOUBLE_EQ(ends[2] - ends[1], 2.0 + dt);
    EXPECT_TRUE(timer->timerIsRunning);

    timer->StartTimer(false);
    EXPECT_EQ(timer->timeRemaining, 2.0f);
    w.RunFor(5.0, dt);
    EXPECT_EQ(ends.size(), 3u);
}

TEST_F(TimerTest, StartingAgainRestartsTheCountdownAndAPauseFreezesIt) {
    Build(3);
    timer->StartTimer(true);
    w.RunFor(2.0);
    timer->StartTimer(true);
    w.RunFor(2.5);
    EXPECT_TRUE(ends.empty());
    EXPECT_NEAR(timer->timeRemaining, 0.5f, 0.05f);

    w.SetTimeScale(0);
    w.RunFor(3.0);
    EXPECT_TRUE(ends.empty());
    EXPECT_NEAR(timer->timeRemaining, 0.5f, 0.05f);
    w.SetTimeScale(1);
    w.RunFor(0.6);
    EXPECT_EQ(ends.size(), 1u);
}

}  // namespace
}  // namespace gametest
