// Full-screen ads, the networks' and the studio's own, as the game lives with them: the game
// stands still under any of them and gets back the time scale it had, no app-open ad comes up
// over another full-screen ad, an empty catalogue makes no view, a show the network refuses is a
// failed show, and each rewarded request hears only its own reward.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

#include "ads/mediation/full_screen_hold.h"
#include "ads/register_types.h"
#include "engine/audio/audio_system.h"
#include "engine/setup/engine_setup.h"
#include "engine/ui/button.h"
#include "tests/support/ads_rig.h"
#include "tests/support/test_world.h"

using testsupport::AdsRig;

namespace {

using Kind = InHouse_AD::InHouse;

class FullScreenTest : public testsupport::TestWorld {
protected:
    FullScreenTest() : TestWorld(9) {
        engine::RegisterEngineTypes();
        RegisterAdsTypes();
    }

    // The package with every network filled (or none), preloaded, app-open ads allowed, the
    // first interstitial of the session already skipped, and the studio's views drawing from a
    // catalogue of `apps` apps.
    AdsRig Ready(bool fill, int apps = 2) {
        AdsRig r = AdsRig::Build(w, false, fill);
        r.Preloaded(w);
        store().SetInt("EnableAds", 1);
        store().SetInt("MissFirstAd", 1);
        render = r.GiveInHouseViews(w, apps);
        return r;
    }

    InHouse_AD* InHouseView(const AdsRig& r) const { return r.InHouseView(Kind::InhouseAd); }
    void CloseInHouse(const AdsRig& r) {
        InHouse_AD* view = InHouseView(r);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->OkBtn->Press());
    }
    bool SoundPaused() { return engine::AudioSystem::Of(w).paused(); }

    InHouseManager* render = nullptr;
};

// Under an interstitial from a network or from the studio, shown while the game runs or while
// the player has paused it, nothing moves; closing it gives back exactly the scale it found.
class Freeze : public FullScreenTest, public ::testing::WithParamInterface<std::tuple<bool, float>> {};

TEST_P(Freeze, AnyFullScreenAdFreezesTheGameAndGivesBackTheScaleItFound) {
    const auto [network, scale] = GetParam();
    AdsRig r = Ready(network);
    w.SetTimeScale(scale);
    r.ads->ShowAds();
    ASSERT_TRUE(network ? r.FullScreen() != nullptr : InHouseView(r) != nullptr);
    const double gameTime = w.time().time;
    // The walk restarts the preloading, which comes back a second later: still frozen.
    w.RunFor(2.5);
    EXPECT_EQ(w.timeScale(), 0.0f);
    EXPECT_EQ(w.time().time, gameTime);
    EXPECT_TRUE(SoundPaused());
    if (network)
        r.CloseFullScreen();
    else
        CloseInHouse(r);
    w.RunFor(1.5);  // the preloading that follows the close leaves the scale alone
    EXPECT_EQ(w.timeScale(), scale);
    EXPECT_FALSE(SoundPaused());
}

INSTANTIATE_TEST_SUITE_P(NetworkOrInHouse, Freeze,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(1.0f, 0.0f)),
                         [](const ::testing::TestParamInfo<std::tuple<bool, float>>& p) {
                             return std::string(std::get<0>(p.param) ? "Network" : "InHouse") +
                                    (std::get<1>(p.param) > 0 ? "Running" : "Paused");
                         });

TEST_F(FullScreenTest, StackedAdsHoldTheGameUntilTheLastOneGoes) {
    AdsRig r = Ready(true);
    r.ads->ShowAds();
    ASSERT_NE(r.FullScreen(), nullptr);
    ASSERT_TRUE(r.inHouse->ShowInHouseAD(Kind::InhouseAd));
    EXPECT_EQ(FullScreenHold::Of(w).count(), 2);
    r.CloseFullScreen();
    w.RunFor(1.5);
    EXPECT_EQ(w.timeScale(), 0.0f);
    CloseInHouse(r);
    EXPECT_EQ(w.timeScale(), 1.0f);
    EXPECT_FALSE(SoundPaused());
}

// A rewarded request that finds no ad, made while paused, restarts the preloading: the game
// stays paused.
TEST_F(FullScreenTest, PreloadingNeverUnpausesAPausedGame) {
    AdsRig r = Ready(false);
    w.SetTimeScale(0);
    r.ads->ShowRewardedAds([] {});
    ASSERT_EQ(r.popups->messages.size(), 1u);
    EXPECT_EQ(r.popups->messages[0].title, "Uh-Oh");
    w.RunFor(2);
    EXPECT_EQ(w.timeScale(), 0.0f);
}

// Back in the foreground while the studio's full-screen ad is up, with the latch set again by
// the walk and the preloading: no app-open ad, neither a network's nor the studio's.
TEST_F(FullScreenTest, NoAppOpenAdOverTheStudiosFullScreenAd) {
    AdsRig r = Ready(true);
    for (SimNetwork* n : {&r.nets->admob, &r.nets->max, &r.nets->levelPlay}) n->Forget(SimAdFormat::Interstitial);
    r.ads->ShowAds();
    ASSERT_NE(InHouseView(r), nullptr);
    w.RunFor(1.1);
    ASSERT_TRUE(r.admob->CanShowAppOpen);
    ASSERT_TRUE(r.admob->IsAppOpenAdAvailable());
    r.nets->admob.SendAppState(true);
    w.Step();
    r.ads->ShowAppOpenAd();
    EXPECT_EQ(r.FullScreen(), nullptr);
    EXPECT_EQ(r.inHouse->currentAppOpen, nullptr);
    EXPECT_NE(InHouseView(r), nullptr);

    // Once it is closed, the next return to the foreground has its app-open ad.
    CloseInHouse(r);
    w.RunFor(1.1);
    r.nets->admob.SendAppState(true);
    w.Step();
    ASSERT_NE(r.FullScreen(), nullptr);
    EXPECT_EQ(r.FullScreen()->format, SimAdFormat::AppOpen);
    r.CloseFullScreen();

    // Asked of a network straight away, the screen refuses it as well.
    ASSERT_TRUE(r.inHouse->ShowInHouseAD(Kind::InhouseAd));
    ASSERT_TRUE(r.max->IsAppOpenAdAvailable());
    EXPECT_FALSE(r.max->ShowAppOpenAd());
    EXPECT_EQ(r.FullScreen(), nullptr);
}

// The catalogue has not loaded (or failed): no view that shows nothing, cannot be closed and
// holds the game; the request counts as no fill.
TEST_F(FullScreenTest, AnEmptyCatalogueMakesNoFullScreenView) {
    AdsRig r = Ready(false, 0);
    r.ads->ShowAds();
    EXPECT_EQ(r.inHouse->currentInHouse, nullptr);
    EXPECT_EQ(w.timeScale(), 1.0f);
    EXPECT_FALSE(SoundPaused());
    EXPECT_FALSE(FullScreenHold::Of(w).active());
    EXPECT_EQ(r.Events("Inter_Failed"), 1);
    EXPECT_TRUE(r.admob->CanShowAppOpen);

    // An app without a picture cannot be shown either.
    render->Apps.push_back(std::make_shared<AppItem>());
    r.ads->ShowAds();
    EXPECT_EQ(r.inHouse->currentInHouse, nullptr);
    EXPECT_EQ(r.Events("Inter_Failed"), 2);

    // Once an app with a picture is in, the same request shows it.
    auto app = std::make_shared<AppItem>();
    app->AdImage = {std::make_shared<engine::Sprite>("picture")};
    render->Apps = {app};
    r.ads->ShowAds();
    ASSERT_NE(InHouseView(r), nullptr);
    EXPECT_EQ(InHouseView(r)->Ad, app);
}

// A network with an ad ready that refuses to show it (another full-screen ad is up) has not
// shown it: the walk moves on and ends in its fallback, the app-open latch given back.
TEST_F(FullScreenTest, ARefusedShowIsAFailedShow) {
    AdsRig r = Ready(true);
    ASSERT_TRUE(r.admob->ShowAppOpenAd());
    ASSERT_NE(r.FullScreen(), nullptr);

    r.ads->ShowAds();
    EXPECT_EQ(r.Events("Inter_Failed"), 1);
    EXPECT_TRUE(r.admob->CanShowAppOpen);
    EXPECT_TRUE(r.admob->isInterstitialLoaded());  // still held for the next request
    EXPECT_NE(InHouseView(r), nullptr);
    CloseInHouse(r);

    int rewards = 0;
    r.ads->ShowRewardedAds([&] { ++rewards; });
    ASSERT_EQ(r.popups->messages.size(), 1u);
    EXPECT_EQ(r.popups->messages[0].title, "Uh-Oh");
    EXPECT_EQ(r.Events("Rewarded_Failed"), 1);
    EXPECT_TRUE(r.admob->CanShowAppOpen);
    r.CloseFullScreen();
    w.RunFor(1);
    EXPECT_EQ(rewards, 0);
}

// A second rewarded request while AdMob's rewarded interstitial is up (it goes to AdMob's other
// rewarded format, which the screen refuses) does not take over the first one's reward.
TEST_F(FullScreenTest, EachRewardedRequestHearsOnlyItsOwnReward) {
    AdsRig r = Ready(true);
    int first = 0, second = 0;
    r.ads->ShowRewardedAds([&] { ++first; });
    ASSERT_NE(r.FullScreen(), nullptr);
    ASSERT_EQ(r.FullScreen()->format, SimAdFormat::RewardedInterstitial);
    ASSERT_TRUE(r.admob->isRewardedLoaded());
    EXPECT_FALSE(r.admob->ShowRewardedAd([&](bool) { ++second; }));
    r.ads->ShowRewardedAds([&] { ++second; });
    r.CloseFullScreen();  // the script grants the reward
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

}  // namespace
