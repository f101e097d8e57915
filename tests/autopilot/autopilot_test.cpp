// The autopilot in the shipped game, from the splash screen through the menu into the cabin
// (content/scenes): whole flights played through the player's controls alone, the verdict of a
// run, and recordings that replay a run frame for frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/autopilot/frame_input.h"
#include "app/autopilot/run.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/platform/bootstrap.h"
#include "engine/render/register_types.h"
#include "engine/scene/scene_manager.h"
#include "engine/setup/engine_setup.h"
#include "engine/store/store.h"
#include "game/register_types.h"
#include "tests/support/shipped_game.h"

namespace {

struct Played {
    autopilot::RunResult result;
    std::vector<std::string> troubles;  // warnings and errors logged
    int placed = 0;                     // decorations standing in the cabin at the end
    std::vector<std::string> lines;     // every line logged
};

// A fresh world opened at the splash screen, played by the autopilot (or the replay) for `flights`.
Played Play(uint64_t seed, int flights, const autopilot::Recording* replay = nullptr,
            autopilot::Recording* record = nullptr, long long maxFrames = 0,
            autopilot::Pace pace = autopilot::Pace::Fast, bool earlierStart = false) {
    testsupport::PrepareShippedGame(seed);
    engine::LogCapture log;
    Played out;
    {
        engine::World world;
        testsupport::UseShippedScenes(world);
        if (earlierStart) {
            // What any earlier start of the game leaves in the store; the ads package then asks
            // for a rating a few seconds in.
            engine::StoreOf(world).SetInt("RateFirstTime", 1);
            engine::Bootstrap::RunBeforeFirstScene(world);
        }
        std::string error;
        EXPECT_TRUE(engine::SceneManager::Of(world).LoadSceneNow("Splash", &error)) << error;
        autopilot::RunOptions options;
        options.flights = flights;
        options.replay = replay;
        options.record = record;
        options.maxFrames = maxFrames;
        options.pace = pace;
        options.paceSeed = seed;
        out.result = autopilot::Run(world, options);
        if (engine::GameObject* placed = world.Find("PlacedEquipment"))
            out.placed = static_cast<int>(placed->transform().childCount());
    }
    for (const engine::LogLine& line : log.Lines()) {
        out.lines.push_back(line.text);
        if (line.level != engine::LogLevel::Info) out.troubles.push_back(line.text);
    }
    return out;
}

int Count(const std::vector<int>& v, int x) {
    int n = 0;
    for (int y : v) n += y == x;
    return n;
}

TEST(Autopilot, FliesThreeFlightsInARowThroughThePlayersControls) {
    const Played p = Play(20251, 3);
    const autopilot::FlightLog& log = p.result.log;
    EXPECT_EQ(p.result.failure, "");
    EXPECT_EQ(log.flightsLanded(), 3);
    EXPECT_EQ(log.nextFlightsStarted(), 3);
    EXPECT_EQ(log.money(), log.startMoney() + log.rewardsPaid() - log.spent());
    // The first rewards bought a decoration at the seller, and the hammer placed it.
    EXPECT_EQ(log.spent(), 60);
    EXPECT_EQ(p.placed, 1);
    // Every task of every flight, the first one only on the first flight (later flights finish it
    // on proceeding, without a reward).
    EXPECT_EQ(Count(log.tasksFinished(), 1), 1);
    const int last = log.tasksFinished().empty() ? 0 : *std::max_element(log.tasksFinished().begin(), log.tasksFinished().end());
    EXPECT_GT(last, 15) << "no work between the coffee service and the landing";
    for (int id = 2; id <= last; ++id) EXPECT_EQ(Count(log.tasksFinished(), id), 3) << "task " << id;
    EXPECT_EQ(log.flightSeconds().size(), 3u);
    int landed = 0;
    for (const std::string& s : log.states()) landed += s == "Landed";
    EXPECT_EQ(landed, 3);
    EXPECT_EQ(p.troubles, std::vector<std::string>{});
}

// A player's pace: every flight, the first and the later ones (which start at task 2), is a shift
// of 5 to 8 minutes from entering the cabin to Landed, pays its first money within 2 minutes and
// never leaves the player 20 seconds with nothing to do.
TEST(Autopilot, AtAHumanPaceEachFlightIsAFiveToEightMinuteShift) {
    const Played p = Play(4, 3, nullptr, nullptr, 0, autopilot::Pace::Human);
    const autopilot::FlightLog& log = p.result.log;
    ASSERT_EQ(p.result.failure, "");
    ASSERT_EQ(log.flightSeconds().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("flight " + std::to_string(i + 1));
        EXPECT_GE(log.flightSeconds()[i], 5 * 60.0);
        EXPECT_LE(log.flightSeconds()[i], 8 * 60.0);
        EXPECT_GT(log.firstPayoutSeconds()[i], 0.0);
        EXPECT_LT(log.firstPayoutSeconds()[i], 2 * 60.0);
        // Something on the card all along: the waits between tasks, the climb before the coffee
        // service and the descent after the jump seat stay short.
        EXPECT_LT(log.longestEmptyCardSeconds()[i], 20.0);
    }
    EXPECT_EQ(p.troubles, std::vector<std::string>{});

    // The same seed plays the same shift; the fast pace plays it in less time.
    const Played again = Play(4, 1, nullptr, nullptr, 0, autopilot::Pace::Human);
    ASSERT_EQ(again.result.log.flightSeconds().size(), 1u);
    EXPECT_EQ(again.result.log.flightSeconds()[0], log.flightSeconds()[0]);
    const Played fast = Play(4, 1);
    ASSERT_EQ(fast.result.log.flightSeconds().size(), 1u);
    EXPECT_LT(fast.result.log.flightSeconds()[0], log.flightSeconds()[0] * 0.8);
}

TEST(Autopilot, ARunThatStopsShortNamesWhatWentWrong) {
    const Played p = Play(5, 2, nullptr, nullptr, 60 * 30);
    EXPECT_NE(p.result.failure.find("0 of 2 flights reached Landed"), std::string::npos) << p.result.failure;
    EXPECT_NE(p.result.failure.find("the next flight started after 0 of 2 flights"), std::string::npos);
    EXPECT_EQ(p.result.frames, 60 * 30);
}

// A start after an earlier one opens the rate-us dialog over the cabin, which takes every touch
// until it is answered: each pace answers it through its button, as a player does, and lands.
TEST(Autopilot, EveryPaceAnswersTheDialogsOverTheGameAndLands) {
    for (autopilot::Pace pace : {autopilot::Pace::Fast, autopilot::Pace::Human, autopilot::Pace::Stranger}) {
        SCOPED_TRACE(pace == autopilot::Pace::Fast ? "fast" : pace == autopilot::Pace::Human ? "human" : "stranger");
        const Played p = Play(3, 1, nullptr, nullptr, 0, pace, true);
        EXPECT_EQ(p.result.failure, "");
        EXPECT_EQ(p.result.log.flightsLanded(), 1);
        const std::string said = pace == autopilot::Pace::Stranger ? "Stranger: " : "Autopilot: ";
        const std::vector<std::string>& lines = p.lines;
        EXPECT_NE(std::find(lines.begin(), lines.end(), said + "answer the dialog 'Help Make Our Game More Fun!' with Later"),
                  lines.end());
    }
}

TEST(Autopilot, ARecordedRunReplaysFrameForFrame) {
    autopilot::Recording recording;
    recording.seed = 77;
    const Played first = Play(recording.seed, 2, nullptr, &recording);
    ASSERT_EQ(first.result.failure, "");
    ASSERT_EQ(recording.frames.size(), static_cast<size_t>(first.result.frames));

    // Through the text file's form, as a bug report would carry it.
    autopilot::Recording read;
    std::string error;
    ASSERT_TRUE(autopilot::Recording::Parse(recording.Write(), read, error)) << error;
    EXPECT_EQ(read.frames, recording.frames);

    const Played again = Play(read.seed, 2, &read);
    EXPECT_EQ(again.result.failure, "");
    EXPECT_EQ(again.result.frames, first.result.frames);
    EXPECT_EQ(again.result.log.money(), first.result.log.money());
    EXPECT_EQ(again.result.log.tasksFinished(), first.result.log.tasksFinished());
    EXPECT_EQ(again.result.log.states(), first.result.log.states());
    // Each line carries its game time: the same events in the same frames.
    EXPECT_EQ(again.result.log.lines(), first.result.log.lines());

    // Another seed draws other passengers: the same input no longer plays the same flight.
    const Played other = Play(read.seed + 1, 2, &read);
    EXPECT_NE(other.result.log.lines(), first.result.log.lines());
}

TEST(Recording, ReadsBackWhatItWrites) {
    autopilot::Recording r;
    r.seed = 18446744073709551615ull;
    r.scene = "Gameplay";
    autopilot::FrameInput a;
    a.horizontal = -1;
    a.vertical = 1;
    a.lookX = 0.0123456789f;
    a.lookY = -1e-7f;
    a.KeyDown(engine::KeyCode::E);
    a.KeyUp(engine::KeyCode::Alpha4);
    a.TouchDown(2, {1173.33f, 0.5f});
    a.TouchUp(2);
    r.frames = {autopilot::FrameInput{}, a};
    autopilot::Recording back;
    std::string error;
    ASSERT_TRUE(autopilot::Recording::Parse(r.Write(), back, error)) << error;
    EXPECT_EQ(back.seed, r.seed);
    EXPECT_EQ(back.scene, r.scene);
    EXPECT_EQ(back.frames, r.frames);
}

TEST(Recording, RefusesADamagedFileNamingTheLineAndTheFault) {
    const std::string head = "ttu-input 1\nseed 3\nscene Gameplay\n";
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"", "line 1: the recording ends before its 'ttu-input' line"},
        {"ttu-input 2\n", "line 1: unknown recording version '2'"},
        {"ttu-input 1\nseed -3\n", "line 2: the seed is not a whole number: '-3'"},
        {head + "frames 1\n0 0 0\n", "line 5: a frame starts with four axis numbers: '0 0 0'"},
        {head + "frames 1\n0 0 nan 0\n", "line 5: a frame starts with four axis numbers"},
        {head + "frames 1\n0 0 0 1e9\n", "line 5: axis value out of range: '1e9'"},
        {head + "frames 1\n0 0 0 0 +Q9\n", "line 5: unknown key 'Q9'"},
        {head + "frames 1\n0 0 0 0 t1@3\n", "line 5: a touch is written tID@X,Y, not 't1@3'"},
        {head + "frames 1\n0 0 0 0 u\n", "line 5: a touch release is written uID, not 'u'"},
        {head + "frames 1\n0 0 0 0 *E\n", "line 5: unknown event '*E'"},
        {head + "frames 2\n0 0 0 0\n", "the header promises 2 frames, the file holds 1"},
    };
    for (const auto& c : cases) {
        autopilot::Recording r;
        r.seed = 99;
        std::string error;
        EXPECT_FALSE(autopilot::Recording::Parse(c.text, r, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << "got: " << error << "\nwanted: " << c.error;
        EXPECT_EQ(r.seed, 99u) << "a refused file leaves the recording as it was";
    }
}

}  // namespace
