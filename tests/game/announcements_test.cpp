// Cabin announcements (one at a time, requests while busy dropped) and the repeating countdown.
#include <gtest/gtest.h>

#include "engine/audio/speech.h"
#include "game/flight/flight_manager.h"
#include "game/others/pre_recorded_announcements.h"
#include "game/others/timer.h"
#include "game/session/game_manager.h"
#include "game_world.h"

namespace gametest {
namespace {

using Type = PreRecordedAnnouncements::AnnouncementType;

// Fixture for the announcement tests. Each test assembles its component through Build, then drives
// it by stepping the world and reads the outcome from the source's clip, the play counts and the
// log.
class AnnouncementTest : public GameWorld {
protected:
    // Source and clips are put in place before Activate, so the checks made on creation see the
    // final setup. Clips are 3 s each and take their names in list order, so index 0 is boarding
    // and 4 is arrival. The name table has five entries, so clips must not exceed 5. Without a
    // source, the source field stays null and must not be read.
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
    // Still one sound: the refused request was not layered over the boarding clip either.
    EXPECT_EQ(sound->ActiveCount(), 1);

    // No queue: once boarding has ended the dropped request does not come back by itself.
    w.RunFor(2.5);
    // 1.0 + 2.5 = 3.5 s have passed, more than the 3 s of the clip.
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_EQ(sound->PlayCount("safety"), 0);
    a->PlayAnnouncement(1);
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_EQ(source->clip->name(), "safety");

    // Stopping clears the busy state at once: the next request is accepted with no frame in
    // between.
    a->StopAnnouncement();
    EXPECT_FALSE(a->IsPlaying());
    a->PlayAnnouncement(Type::Arrival);
    EXPECT_EQ(sound->PlayCount("arrival"), 1);
}

TEST_F(AnnouncementTest, IndexOutsideTheClipsIsRefused) {
    PreRecordedAnnouncements* a = Build();
    // With five clips the valid indices are 0 to 4, so 5 is the first one past the end.
    a->PlayAnnouncement(5);
    a->PlayAnnouncement(-1);
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "PreRecordedAnnouncements on \"Cabin\": Invalid announcement index: 5"));
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "PreRecordedAnnouncements on \"Cabin\": Invalid announcement index: -1"));
    EXPECT_FALSE(a->IsPlaying());
    // Checked before the busy test: an invalid index while playing is still called invalid.
    a->PlayAnnouncement(0);
    a->PlayAnnouncement(7);
    EXPECT_TRUE(log.Contains("PreRecordedAnnouncements on \"Cabin\": Invalid announcement index: 7"));
}

TEST_F(AnnouncementTest, MissingSourceOrClipsAreReportedWhenCreated) {
    PreRecordedAnnouncements* a = Build(/*withSource=*/false, /*clips=*/0);
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "PreRecordedAnnouncements on \"Cabin\": No announcements assigned to CabinAnnouncementManager."));
    // The exact wording of the error is left open; it only has to name the object. The level is
    // part of the match because the warning above contains "Cabin" too.
    bool namedError = false;
    for (const engine::LogLine& l : log.Lines())
        namedError = namedError || (l.level == engine::LogLevel::Error && l.text.find("Cabin") != std::string::npos);
    EXPECT_TRUE(namedError);
    // Adding a clip makes index 0 valid, so the missing source is what keeps this request from
    // playing.
    a->announcements.push_back(Clip("late"));
    a->PlayAnnouncement(0);  // nothing to play it on
    EXPECT_FALSE(a->IsPlaying());
}

TEST_F(AnnouncementTest, PlaysByNumberFromTheScene) {
    PreRecordedAnnouncements* a = Build();
    // The method is found by its name and given the number 3, which is the fourth clip, landing.
    engine::CallResult r = engine::CallMethod(a->gameObject(), "PlayAnnouncement", {3});
    EXPECT_TRUE(r.called());
    EXPECT_EQ(source->clip->name(), "landing");
}

// A voice that answers every text with a silent clip of a second per four words.
class FakeSpeech : public engine::SpeechService {
public:
    // The text is recorded before the voice is checked, so heard counts failed requests as well.
    // Words are counted as spaces plus one: a text with 7 spaces has 8 words and yields 2 s.
    std::shared_ptr<engine::AudioClip> Speak(const std::string& text) override {
        heard.push_back(text);
        if (!voice || text.empty()) return nullptr;
        int words = 1;
        for (char c : text) words += c == ' ';
        return std::make_shared<engine::AudioClip>("speech", static_cast<float>(words) / 4.0f);
    }
    void Prepare(const std::string& text) override { prepared.push_back(text); }
    bool hasVoice() const override { return voice; }
    bool voice = true;
    std::vector<std::string> heard, prepared;
};

TEST_F(AnnouncementTest, TheVoiceFollowsTheChimeNamingTheCurrentFlight) {
    auto speech = std::make_shared<FakeSpeech>();
    engine::AudioSystem::Of(w).SetSpeech(speech);
    auto* flights = Make<FlightManager>("FlightManager");
    FlightData flight;
    flight.flightNumber = "TT 214";
    flight.departureAirport = "Lisbon";
    flight.destinationAirport = "Madeira";
    flights->currentFlight = flight;
    // The voice and the flight are already set here, so the first announcement can name the flight
    // without a frame passing first.
    PreRecordedAnnouncements* a = Build();

    a->PlayAnnouncement(Type::Boarding);
    ASSERT_EQ(speech->heard.size(), 1u);
    const std::string& words = speech->heard[0];
    for (const char* part : {"flight T T, 2 1 4", "from Lisbon", "to Madeira"})
        EXPECT_NE(words.find(part), std::string::npos) << part << " in: " << words;
    ASSERT_NE(source->clip, nullptr);
    EXPECT_EQ(source->clip->name(), "boarding");  // the request's name, for logs and callers
    float spoken = source->clip->length();
    EXPECT_GT(spoken, 3.0f + 1.0f);               // chime, pause, then the words

    // The whole announcement counts as playing: a request during the voice is still dropped.
    w.RunFor(3.5);
    // At 3.5 s the 3 s chime alone would be over, so it is the spoken part that keeps this true.
    EXPECT_TRUE(a->IsPlaying());
    a->PlayAnnouncement(Type::Safety);
    EXPECT_TRUE(log.Contains("Announcement already playing. Ignored: safety"));
    // Runs out the rest of the joined clip, with 0.1 s to spare.
    w.RunFor(spoken - 3.5 + 0.1);
    EXPECT_FALSE(a->IsPlaying());

    // The same words again are not spoken anew.
    a->PlayAnnouncement(Type::Boarding);
    EXPECT_EQ(speech->heard.size(), 1u);
    a->StopAnnouncement();

    // Another flight, other words, handed to the voice ahead in the next frame.
    EXPECT_EQ(speech->prepared.size(), 5u);
    flight.flightNumber = "TT 388";
    flight.destinationAirport = "Reykjavik";
    flights->currentFlight = flight;
    w.Step();
    ASSERT_EQ(speech->prepared.size(), 10u);
    // Each flight prepares one text per clip in clip order, so entries 5 to 9 belong to the second
    // flight and 9 is its arrival text (5 + 4).
    EXPECT_NE(speech->prepared[9].find("Welcome to Reykjavik"), std::string::npos);
    w.Step();
    EXPECT_EQ(speech->prepared.size(), 10u);  // once per flight
    a->PlayAnnouncement(Type::Arrival);
    ASSERT_EQ(speech->heard.size(), 2u);
    EXPECT_EQ(speech->heard[1], speech->prepared[9]);  // what was prepared is what is asked for
    EXPECT_NE(speech->heard[1].find("Welcome to Reykjavik"), std::string::npos) << speech->heard[1];
    EXPECT_NE(speech->heard[1].find("flight T T, 3 8 8"), std::string::npos) << speech->heard[1];
}

TEST_F(AnnouncementTest, WithoutAVoiceOrWordsTheChimePlaysAlone) {
    auto speech = std::make_shared<FakeSpeech>();
    speech->voice = false;
    engine::AudioSystem::Of(w).SetSpeech(speech);
    PreRecordedAnnouncements* a = Build();
    a->PlayAnnouncement(Type::Landing);
    EXPECT_TRUE(speech->heard.empty());  // no voice: not even asked
    EXPECT_FLOAT_EQ(source->clip->length(), 3.0f);
    // No time has passed, so without this stop the next landing request would be dropped as busy
    // and the second voice would not be asked.
    a->StopAnnouncement();

    // A voice that fails on the text: the chime alone too. No flight: words without its details.
    struct Refusing : FakeSpeech {
        std::shared_ptr<engine::AudioClip> Speak(const std::string& t) override {
            // Calls the base for its record of the text and discards the clip. The voice still
            // reports itself as present, so it does get asked.
            FakeSpeech::Speak(t);
            return nullptr;
        }
    };
    auto refusing = std::make_shared<Refusing>();
    engine::AudioSystem::Of(w).SetSpeech(refusing);
    a->PlayAnnouncement(Type::Landing);
    EXPECT_FLOAT_EQ(source->clip->length(), 3.0f);
    ASSERT_EQ(refusing->heard.size(), 1u);
    // This world has no FlightManager, so the text must do without a flight number.
    EXPECT_EQ(refusing->heard[0].find("flight T"), std::string::npos);
    EXPECT_NE(refusing->heard[0].find("beginning our descent."), std::string::npos) << refusing->heard[0];
}

TEST(AnnouncementWords, FlightNumbersAreReadOutSignBySign) {
    struct Case {
        const char* number;
        const char* spoken;
    };
    // Letters are raised to capitals and read first, then the digits after a comma; other signs
    // are dropped. In "TT-5 <b>" the b follows the 5 yet is read before it: "T T B, 5". With only
    // one kind present there is no comma.
    for (Case c : {Case{"TT 214", "T T, 2 1 4"}, {"tt214", "T T, 2 1 4"}, {"388", "3 8 8"}, {"TTA", "T T A"}, {"", ""},
                   {"TT-5 <b>", "T T B, 5"}})
        EXPECT_EQ(PreRecordedAnnouncements::SpokenFlightNumber(c.number), c.spoken) << c.number;
}

class TimerTest : public GameWorld {
protected:
    // The fields are set before Activate so the timer starts out with them. The text hangs under
    // display, whose active state the tests watch. Each end event stores the world time, which
    // gives both the number of ends and their spacing.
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
    // One second is added, anything below zero becomes zero, and the fraction is cut off. 59.5
    // becomes 60.5 and reads 01:00; -1.5 becomes -0.5 and reads 00:00.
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
    // 6 s are left, still above the limit of five.
    EXPECT_FALSE(display->activeSelf());
    w.RunFor(1.5);  // 4.5 s left
    EXPECT_TRUE(display->activeSelf());
    EXPECT_EQ(Shown(), "00:05");
    w.RunFor(4.3);  // 0.2 s left
    EXPECT_EQ(Shown(), "00:01");
    // Stops on the very frame that raises the end event, since one step later the display is
    // hidden again.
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
        // Leaves before the hidden state is checked: after the end a new countdown begins.
        if (!ends.empty()) break;
        ASSERT_TRUE(display->activeSelf()) << "frame " << i;
    }
}

TEST_F(TimerTest, EndEventsRepeatEveryCountdownPlusAFrameUntilStopped) {
    const float dt = 0.125f;  // exact in binary: a countdown is a whole number of frames
    Build(2);
    timer->StartTimer(true);
    // 2 s are 16 frames of 0.125 s and the restart costs one more, so ends lie 17 frames or 2.125
    // s apart. Three fit into 6.55 s, a fourth does not.
    w.RunFor(6.55, dt);
    ASSERT_EQ(ends.size(), 3u);
    EXPECT_DOUBLE_EQ(ends[1] - ends[0], 2.0 + dt);
    EXPECT_DOUBLE_EQ(ends[2] - ends[1], 2.0 + dt);
    EXPECT_TRUE(timer->timerIsRunning);

    timer->StartTimer(false);
    // Stopping also refills the countdown to its total. The 5 s that follow would have held at
    // least two more ends.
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
    // Had the second start been ignored, the 3 s countdown would have ended 1 s into this run.
    // Restarted, it has 3 - 2.5 = 0.5 s left.
    EXPECT_TRUE(ends.empty());
    EXPECT_NEAR(timer->timeRemaining, 0.5f, 0.05f);

    w.SetTimeScale(0);
    // At time scale 0 this run is far longer than the 0.5 s remaining, yet nothing is counted
    // down.
    w.RunFor(3.0);
    EXPECT_TRUE(ends.empty());
    EXPECT_NEAR(timer->timeRemaining, 0.5f, 0.05f);
    w.SetTimeScale(1);
    w.RunFor(0.6);
    // 0.6 s covers the remaining half second but not another 3 s countdown, hence exactly one end.
    EXPECT_EQ(ends.size(), 1u);
}

}  // namespace
}  // namespace gametest
