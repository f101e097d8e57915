// The stranger: a player who goes by the screen alone. How it reads the card against the prompt
// under the crosshair, what it reads off a dialog, and whole flights in the shipped game.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ads/popups/native_dialog_plugin.h"
#include "app/autopilot/run.h"
#include "app/autopilot/screen_reader.h"
#include "app/autopilot/stranger.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/render/register_types.h"
#include "engine/scene/scene_manager.h"
#include "engine/setup/engine_setup.h"
#include "game/register_types.h"
#include "tests/support/shipped_game.h"

namespace {

TEST(Stranger, ActsWhenThePromptNamesWhatTheCardAsksFor) {
    const autopilot::TaskCard stow{"Stow your bag", "Throw your bag into the crew locker.", "", false};
    const autopilot::TaskCard key{"Get the supply key", "Take the supply key from the galley cabinet.", "", false};
    const autopilot::TaskCard bins{"Close the overhead bins", "Shut the overhead bins above the seats.", "5", false};
    const autopilot::TaskCard doors{"Close all the doors", "Shut the front and the rear cabin doors.", "2", false};
    const autopilot::TaskCard duty{"Report for duty", "Talk to the captain at the cockpit door.", "", false};
    const autopilot::TaskCard note{"Read the service note", "Read the captain's note on the front wall.", "", false};
    const struct {
        const autopilot::TaskCard* card;
        std::string prompt;
        int match;
    } cases[] = {
        {&stow, "Crew bag", 2},                     // what the card asks for
        {&stow, "[E] Pick up Crew bag", 2},         // the prompt's own words for the move count for nothing
        {&stow, "[E] Throw into Crew locker", 2},   // the card's verb, past the key bracket
        {&stow, "Crew locker", 1},                  // only where it goes
        {&stow, "Purser Vale", 0},
        {&stow, " ", 0},                            // nothing under the crosshair
        {&key, "Supply key", 2},
        {&key, "Galley cabinet", 1},                // where the key is, not the key
        {&bins, "Overhead bin", 2},                 // one of the bins
        {&doors, "Rear door", 2},
        {&doors, "Lavatory", 0},
        {&duty, "Cockpit", 1},                      // the place of the captain
        {&duty, "[E] Talk to Captain", 2},
        {&note, "Service note", 2},                 // the heading names it
        {&note, "Front door", 0},                   // "front" is on the card, "door" is not
        {&bins, "[Hold E] Sweep crumbs", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(autopilot::Stranger::Match(c.prompt, *c.card), c.match) << c.card->title << " / '" << c.prompt << "'";

    // The prompts open with their move, which the card may word otherwise: the thing decides.
    const autopilot::TaskCard sweep{"Tidy the aisle", "Take CLEAN (key 4), hold E on the crumbs.", "3", false};
    const autopilot::TaskCard bag{"Stow your bag", "Pick up your crew bag, throw it in the locker.", "", false};
    const autopilot::TaskCard captain{"Report for duty", "Talk to Captain Moreau at the cockpit door.", "", false};
    const struct {
        const autopilot::TaskCard* card;
        std::string prompt;
        int match;
    } prompts[] = {
        {&sweep, "[Hold E] Sweep crumbs", 2},
        {&sweep, "[4] Take CLEAN to sweep", 0},  // a tool to take: its key is pressed, by the bracket
        {&bag, "[E] Pick up crew bag", 2},
        {&bag, "[E] Throw into Crew locker", 2},
        {&captain, "[E] Talk to Captain Moreau", 2},
        {&captain, "[E] Talk to Purser Vale", 0},
        {&captain, "[E] Open Cockpit", 1},
    };
    for (const auto& c : prompts)
        EXPECT_EQ(autopilot::Stranger::Match(c.prompt, *c.card), c.match) << c.card->title << " / '" << c.prompt << "'";
}

// A dialog over the game, as the screen shows it: its texts, its buttons by their labels, and the
// one a player answers it with.
TEST(ScreenReader, ReadsADialogAndTheButtonThatAnswersIt) {
    RegisterAllTypes();
    engine::UsePlaceholderRenderAssets();
    engine::World world;
    world.MakeCurrent();
    EXPECT_FALSE(autopilot::ScreenReader::DialogShown(world));
    std::string error;
    ASSERT_TRUE(NativeDialogPlugin::Of(world).Call(
        world, "ShowDialogPopup", {"Help Make Our Game More Fun!", "Can you give our game a rating?", "Rate Now", "Later"},
        error))
        << error;
    world.Step(1.0f / 60);
    ASSERT_TRUE(autopilot::ScreenReader::DialogShown(world));
    const autopilot::ScreenView screen = autopilot::ScreenReader::Read(world);
    ASSERT_GE(screen.dialogLayer, 100);
    ASSERT_FALSE(screen.dialogTexts.empty());
    EXPECT_EQ(screen.dialogTexts.front(), "Help Make Our Game More Fun!");
    const autopilot::ScreenButton* rate = screen.FindButton("rate now");
    ASSERT_NE(rate, nullptr);
    const autopilot::ScreenButton* answer = screen.DismissButton();
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->label, "Later");
    EXPECT_NE(answer->Centre().x, rate->Centre().x) << "two buttons side by side";
    EXPECT_FALSE(screen.card.has_value());
    EXPECT_EQ(screen.prompt, "");
}

struct Flown {
    autopilot::RunResult result;
    std::vector<std::string> lines;
};

// One stranger's run from the splash screen; `spoil` may change the cabin once it is loaded.
Flown FlyAsStranger(uint64_t seed, int flights, const std::function<void(engine::World&)>& spoil = {}) {
    testsupport::PrepareShippedGame(seed);
    engine::LogCapture log;
    Flown out;
    {
        engine::World world;
        testsupport::UseShippedScenes(world);
        std::string error;
        EXPECT_TRUE(engine::SceneManager::Of(world).LoadSceneNow(spoil ? "Gameplay" : "Splash", &error)) << error;
        if (spoil) {
            world.StepFrames(3);
            spoil(world);
        }
        autopilot::RunOptions options;
        options.flights = flights;
        options.pace = autopilot::Pace::Stranger;
        options.paceSeed = seed;
        options.maxFrames = spoil ? 60LL * 60 * 8 : 0;
        out.result = autopilot::Run(world, options);
    }
    for (const engine::LogLine& line : log.Lines()) out.lines.push_back(line.text);
    return out;
}

// The screen alone guides a player through a whole flight: it lands within a shift of 5 to 8
// minutes, the first money comes within 2, and the stranger's log tells what it read.
TEST(Stranger, FliesAWholeFlightByWhatTheScreenShows) {
    const Flown f = FlyAsStranger(1, 1);
    const autopilot::FlightLog& log = f.result.log;
    ASSERT_EQ(f.result.failure, "");
    ASSERT_EQ(log.flightSeconds().size(), 1u);
    EXPECT_GE(log.flightSeconds()[0], 5 * 60.0);
    EXPECT_LE(log.flightSeconds()[0], 8 * 60.0);
    EXPECT_GT(log.firstPayoutSeconds()[0], 0.0);
    EXPECT_LT(log.firstPayoutSeconds()[0], 2 * 60.0);
    EXPECT_EQ(log.money(), log.startMoney() + log.rewardsPaid() - log.spent());
    auto said = [&](const std::string& text) {
        return std::any_of(f.lines.begin(), f.lines.end(), [&](const std::string& l) { return l.rfind(text, 0) == 0; });
    };
    EXPECT_TRUE(said("Stranger: the card reads 'Report for duty: "));
    EXPECT_TRUE(said("Stranger: press TAKE OFF, as the card says"));
}

// With the bag gone from the cabin the card cannot be done: after four game minutes the run
// ends, and its last line names the card and what the screen showed.
TEST(Stranger, ACardTheScreenCannotGuideItThroughEndsTheRunNamingIt) {
    const Flown f = FlyAsStranger(2, 1, [](engine::World& world) {
        if (engine::GameObject* bag = world.Find("Props/Live/CrewBag")) world.Destroy(bag);
    });
    const std::string& failure = f.result.failure;
    EXPECT_NE(failure.find("the stranger could not finish 'Stow your bag' within four minutes; the screen showed card: "
                           "'Stow your bag: "),
              std::string::npos)
        << failure;
    ASSERT_FALSE(f.lines.empty());
    EXPECT_NE(f.lines.back().find("gave up: " + failure), std::string::npos) << f.lines.back();
}

}  // namespace
