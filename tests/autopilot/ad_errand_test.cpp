// The autopilot in the shipped game with the ads package installed, as the headless game runs
// it: every full-screen ad is closed through its own close control, the level-complete panel's
// "Double your pay" is taken once a run, and the money check counts the doubled pay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/mediation/ads_manager.h"
#include "ads/mediation/full_screen_hold.h"
#include "ads/sdk/sim_ad_screen.h"
#include "app/autopilot/ad_errand.h"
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
#include "tests/support/ads_rig.h"
#include "tests/support/shipped_game.h"

namespace {

int Lines(const engine::LogCapture& log, const std::string& text) {
    int n = 0;
    for (const engine::LogLine& line : log.Lines()) n += line.text == text;
    return n;
}

TEST(AdErrand, ClosesEveryFullScreenAdAndTakesTheDoubledPayOnce) {
    testsupport::PrepareShippedGame(4);
    engine::LogCapture log;
    const bool keep = AdsManager::KeepLogOutput;
    AdsManager::KeepLogOutput = true;
    autopilot::RunResult result;
    bool adLeftUp = true;
    {
        engine::World world;
        engine::SetStore(world, engine::MakeMemoryStore());
        testsupport::UseShippedScenes(world);
        engine::Bootstrap::RunBeforeFirstScene(world);
        std::string error;
        ASSERT_TRUE(engine::SceneManager::Of(world).LoadSceneNow("Splash", &error)) << error;
        autopilot::RunOptions options;
        options.flights = 3;
        result = autopilot::Run(world, options);
        adLeftUp = FullScreenHold::Of(world).active();
    }
    AdsManager::KeepLogOutput = keep;
    const autopilot::FlightLog& flights = result.log;
    EXPECT_EQ(result.failure, "");
    EXPECT_EQ(Lines(log, "Autopilot: take Double your pay"), 1);
    EXPECT_GT(flights.doubledPay(), 0);
    EXPECT_EQ(flights.money(), flights.startMoney() + flights.rewardsPaid() + flights.doubledPay() - flights.spent());
    // The app-open ad before the menu, the rewarded ad and the interstitial after the second
    // flight, each closed by a touch on its close button.
    EXPECT_GE(Lines(log, "Autopilot: close the full-screen ad"), 3);
    EXPECT_FALSE(adLeftUp);
    for (const engine::LogLine& line : log.Lines())
        EXPECT_EQ(line.level, engine::LogLevel::Info) << line.text;
}

// Whichever full-screen ad is up, the errand names its close control, and touching it closes it.
TEST(AdErrand, NamesTheCloseControlOfWhicheverFullScreenAdIsUp) {
    RegisterAllTypes();
    engine::World w;
    engine::SetStore(w, engine::MakeMemoryStore());
    testsupport::AdsRig r = testsupport::AdsRig::Build(w, false);
    r.Preloaded(w);
    engine::StoreOf(w).SetInt("EnableAds", 1);
    engine::StoreOf(w).SetInt("MissFirstAd", 1);
    r.GiveInHouseViews(w, 1);
    w.CreateGameObject("Screen")->AddComponent<SimAdScreen>();
    autopilot::AdErrand errand;
    using Step = autopilot::AdErrand::Step;
    EXPECT_EQ(errand.Next(w), Step::None);

    // A network's test creative: its X, once drawn.
    r.ads->ShowAds();
    ASSERT_NE(r.FullScreen(), nullptr);
    EXPECT_EQ(errand.Next(w), Step::Wait);
    w.Step();
    ASSERT_EQ(errand.Next(w), Step::Touch);
    EXPECT_TRUE(errand.button()->Press());
    EXPECT_EQ(r.FullScreen(), nullptr);
    w.Step();  // the creative goes from the screen

    // The studio's full-screen ad and its app-open screen: their close buttons.
    for (InHouse_AD::InHouse kind : {InHouse_AD::InHouse::InhouseAd, InHouse_AD::InHouse::AppOpen}) {
        SCOPED_TRACE(static_cast<int>(kind));
        ASSERT_TRUE(r.inHouse->ShowInHouseAD(kind));
        ASSERT_EQ(errand.Next(w), Step::Touch);
        EXPECT_EQ(errand.button(), r.InHouseView(kind)->OkBtn.get());
        EXPECT_TRUE(errand.button()->Press());
        EXPECT_EQ(r.InHouseView(kind), nullptr);
        w.Step();
    }
    EXPECT_EQ(errand.Next(w), Step::None);
}

}  // namespace
