#include <gtest/gtest.h>

#include "engine/platform/app_info.h"
#include "tests/support/ads_rig.h"
#include "tests/support/test_world.h"

using testsupport::AdsRig;

namespace {

SimFill NoFill() {
    SimFill f;
    f.fill = false;
    f.loadDelay = 0.2;
    return f;
}

class MediationTest : public testsupport::TestWorld {
protected:
    // A phone: small banners are 320 x 50.
    MediationTest() : TestWorld(5) {
        engine::Screen::SetSize(1080, 2400);
        engine::Screen::SetDpi(420);
    }
    ~MediationTest() override { engine::Screen::Reset(); }
    AdsRig Ready(bool fill = true) {
        AdsRig r = AdsRig::Build(w, false, fill);
        r.Preloaded(w);
        store().SetInt("EnableAds", 1);
        return r;
    }
};

TEST_F(MediationTest, FirstInterstitialIsSkippedThenTheFirstReadyNetworkInOrderShows) {
    AdsRig r = Ready();
    r.ads->ShowAds();
    EXPECT_EQ(r.FullScreen(), nullptr);
    EXPECT_EQ(store().GetInt("MissFirstAd"), 1);

    r.ads->ShowAds();
    ASSERT_NE(r.FullScreen(), nullptr);
    EXPECT_EQ(r.FullScreen()->network, "AdMob");
    EXPECT_EQ(w.timeScale(), 0.0f);  // the game waits under the ad
    EXPECT_FALSE(r.admob->CanShowAppOpen);
    r.CloseFullScreen();
    EXPECT_EQ(w.timeScale(), 1.0f);

    // Only MAX has one: it shows although AdMob comes first.
    r.nets->admob.Forget(SimAdFormat::Interstitial);
    r.nets->levelPlay.Forget(SimAdFormat::Interstitial);
    r.ads->ShowAds();
    ASSERT_NE(r.FullScreen(), nullptr);
    EXPECT_EQ(r.FullScreen()->network, "AppLovin MAX");
}

TEST_F(MediationTest, HalfRuleShowsEveryOtherRequestAfterTheSkippedFirst) {
    AdsRig r = Ready(false);  // no network has an ad: shown requests end in the in-house ad
    r.ads->ShowAds50Percent = true;
    for (int i = 0; i < 6; ++i) r.ads->ShowAds();
    // Requests 2, 4 and 6 (the 1st, 3rd and 5th after the skip) ran the walk.
    EXPECT_EQ(r.inHouse->ShowCount(AdType::InhouseAd), 3);
    EXPECT_EQ(r.Events("Inter_Failed"), 3);
    EXPECT_TRUE(r.admob->CanShowAppOpen);  // given back when the walk gives up
}

TEST_F(MediationTest, RewardReachesTheGameOnceAndOnlyWhenEarned) {
    AdsRig r = Ready();
    int rewards = 0;
    auto action = [&] { ++rewards; };

    // AdMob holds a rewarded interstitial and a rewarded ad: the first one is shown.
    r.ads->ShowRewardedAds(action);
    ASSERT_NE(r.FullScreen(), nullptr);
    EXPECT_EQ(r.FullScreen()->format, SimAdFormat::RewardedInterstitial);
    r.CloseFullScreen();
    r.CloseFullScreen();
    EXPECT_EQ(rewards, 1);
    EXPECT_TRUE(r.popups->messages.empty());

    // Closed before the reward: nothing, no message.
    r.nets->admob.Forget(SimAdFormat::RewardedInterstitial);
    r.admob->RewardedInterstitialLoaded = false;
    r.admob->RewardedLoaded = false;
    r.nets->levelPlay.Forget(SimAdFormat::Rewarded);
    SimFill early;
    early.reward = false;
    early.loadDelay = 0.2;
    r.nets->max.Push(SimAdFormat::Rewarded, early);
    r.nets->max.Forget(SimAdFormat::Rewarded);
    r.max->LoadRewardedAd();
    w.RunFor(0.3);
    r.ads->ShowRewardedAds(action);
    ASSERT_NE(r.FullScreen(), nullptr);
    EXPECT_EQ(r.FullScreen()->network, "AppLovin MAX");
    r.CloseFullScreen();
    EXPECT_EQ(rewards, 1);
    EXPECT_TRUE(r.popups->messages.empty());
}

TEST_F(MediationTest, RewardedThatFailsToShowAsksToWatchAndNoneAvailableSaysSo) {
    AdsRig r = Ready();
    int rewards = 0;
    for (SimNetwork* n : {&r.nets->admob, &r.nets->levelPlay}) {
        n->Forget(SimAdFormat::Rewarded);
        n->Forget(SimAdFormat::RewardedInterstitial);
    }
    r.admob->RewardedInterstitialLoaded = r.admob->RewardedLoaded = false;
    SimFill broken;
    broken.showFails = true;
    broken.loadDelay = 0.2;
    r.nets->max.Push(SimAdFormat::Rewarded, broken);
    r.nets->max.Forget(SimAdFormat::Rewarded);
    r.max->LoadRewardedAd();
    w.RunFor(0.3);
    r.ads->ShowRewardedAds([&] { ++rewards; });
    ASSERT_EQ(r.popups->messages.size(), 1u);
    EXPECT_EQ(r.popups->messages[0].title, "Attention");
    EXPECT_EQ(rewards, 0);

    r.nets->max.Forget(SimAdFormat::Rewarded);
    r.ads->ShowRewardedAds([&] { ++rewards; });
    ASSERT_EQ(r.popups->messages.size(), 2u);
    EXPECT_EQ(r.popups->messages[1].title, "Uh-Oh");
    EXPECT_EQ(r.popups->messages[1].text, "Sorry, no ad is available at the moment. Please try again later.");
    EXPECT_EQ(r.Events("Rewarded_Failed"), 1);
    EXPECT_EQ(rewards, 0);
}

TEST_F(MediationTest, AppOpenOnlyWhileLatchedNeverOverAnotherAdAndNotWhenStale) {
    AdsRig r = Ready();
    store().SetInt("MissFirstAd", 1);
    r.ads->ShowAds();  // an interstitial is up; its opening cleared the latch
    ASSERT_NE(r.FullScreen(), nullptr);
    r.nets->admob.SendAppState(true);
    w.Step();
    EXPECT_EQ(r.FullScreen()->format, SimAdFormat::Interstitial);
    r.CloseFullScreen();
    // Right after the close: still no app-open ad; a second of real time later the latch is back.
    r.nets->admob.SendAppState(true);
    w.Step();
    EXPECT_EQ(r.FullScreen(), nullptr);
    w.RunFor(1.1);
    EXPECT_TRUE(r.admob->CanShowAppOpen);
    r.nets->admob.SendAppState(true);
    w.Step();
    ASSERT_NE(r.FullScreen(), nullptr);
    EXPECT_EQ(r.FullScreen()->format, SimAdFormat::AppOpen);
    EXPECT_EQ(r.FullScreen()->network, "AdMob");
    r.CloseFullScreen();
    w.RunFor(1.5);

    // An AdMob app-open ad older than four hours counts as gone: MAX's is shown.
    r.admob->clock = [] { return 1e9; };
    r.ads->ShowAppOpenAd();
    ASSERT_NE(r.FullScreen(), nullptr);
    EXPECT_EQ(r.FullScreen()->network, "AppLovin MAX");
    r.CloseFullScreen();

    store().SetInt("EnableAds", 0);  // gameplay has started: no app-open ads
    w.RunFor(1.5);
    r.ads->ShowAppOpenAd();
    EXPECT_EQ(r.FullScreen(), nullptr);
}

TEST_F(MediationTest, BannerChainRunsAdmobTwiceLevelPlayCornerMaxThenInHouse) {
    AdsRig r = Ready();
    r.ads->Position = AdsManager::BannerPosition::TopLeft;
    r.nets->admob.Push(SimAdFormat::Banner, NoFill());
    r.nets->admob.Push(SimAdFormat::Banner, NoFill());
    r.nets->max.Push(SimAdFormat::Banner, NoFill());
    r.ads->ShowBanner();
    w.RunFor(2);
    EXPECT_EQ(r.nets->admob.viewsRequested().size(), 2u);
    EXPECT_EQ(r.nets->admob.viewsRequested()[1].width, 320);  // the plain second try
    EXPECT_TRUE(r.nets->levelPlay.viewsRequested().empty());  // corners are not asked of it
    EXPECT_EQ(r.nets->max.viewsRequested().size(), 1u);
    EXPECT_EQ(r.nets->max.viewsRequested()[0].position, 0);  // MAX top left
    EXPECT_TRUE(r.inHouse->IsShowing(AdType::Banner));
    EXPECT_EQ(r.Events("Banner_Failed"), 1);
    EXPECT_FALSE(r.ads->ShowingBanner);
}

TEST_F(MediationTest, AdmobSecondTryShowsTheBannerAndItRefreshesAfterSixtyRealSeconds) {
    AdsRig r = Ready();
    r.nets->admob.Push(SimAdFormat::Banner, NoFill());
    r.ads->ShowBanner();
    w.RunFor(1);
    EXPECT_TRUE(r.ads->ShowingBanner);
    auto shown = r.nets->Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].network, "AdMob");
    EXPECT_EQ(shown[0].width, 320);

    // A new position waits for the refresh, which counts real time even while the game is paused.
    r.ads->ChangeBannerPos(AdsManager::BannerPosition::Bottom);
    EXPECT_EQ(r.nets->admob.viewsRequested().size(), 2u);
    w.SetTimeScale(0);
    w.RunFor(58);
    EXPECT_EQ(r.nets->admob.viewsRequested().size(), 2u);
    w.RunFor(2.5);
    ASSERT_EQ(r.nets->admob.viewsRequested().size(), 3u);
    EXPECT_EQ(r.nets->admob.viewsRequested()[2].position, 1);  // AdMob bottom
    EXPECT_TRUE(r.ads->ShowingBanner);

    r.ads->ShowingBanner = false;
    r.ads->ChangeBannerType(AdsManager::BannerType::None);
    w.RunFor(1);
    EXPECT_EQ(r.nets->admob.viewsRequested().size(), 3u);
}

TEST_F(MediationTest, NativeChainGoesAdmobMaxThenInHouse) {
    AdsRig r = Ready();
    r.ads->ShowNativeAd(AdsManager::NativeBannerPosition::CenterLeft);
    w.RunFor(0.5);
    ASSERT_EQ(r.nets->admob.viewsRequested().size(), 1u);
    EXPECT_EQ(r.nets->admob.viewsRequested()[0].position, 4);  // AdMob has no centre left: bottom left
    EXPECT_TRUE(r.admob->NativeStatus());

    r.nets->admob.Push(SimAdFormat::MediumRectangle, NoFill());
    r.nets->max.Push(SimAdFormat::MediumRectangle, NoFill());
    r.ads->ShowNativeAd(AdsManager::NativeBannerPosition::CenterLeft);
    w.RunFor(1);
    ASSERT_EQ(r.nets->max.viewsRequested().size(), 1u);
    EXPECT_EQ(r.nets->max.viewsRequested()[0].position, 4);  // MAX centre left
    EXPECT_TRUE(r.inHouse->IsShowing(AdType::Native));
    EXPECT_EQ(r.Events("N_Banner_Failed"), 1);
}

TEST_F(MediationTest, StartRoutineWaitsForConsentAndShowsAppOpenThenBanner) {
    AdsRig r = AdsRig::Build(w, true);
    std::function<void()> settle;
    r.ads->consentFlow = [&](std::function<void()> done) {
        w.SetTimeScale(0);  // the consent form holds the game, and gives it back when answered
        settle = [this, done = std::move(done)] {
            w.SetTimeScale(1);
            done();
        };
    };
    w.RunFor(1.1);
    ASSERT_TRUE(settle);
    EXPECT_EQ(store().GetInt("EnableAds", -1), 0);
    w.RunFor(30);  // the form is open: no step runs, nothing starts
    EXPECT_FALSE(r.ads->ordersAssigned);
    EXPECT_EQ(r.ads->initCount, 0);
    settle();
    EXPECT_EQ(r.ads->initCount, 1);
    EXPECT_EQ(w.timeScale(), 1.0f);
    w.RunFor(2.1);
    EXPECT_TRUE(r.ads->ordersAssigned);
    r.nets->admob.SendAppState(true);  // back in the foreground before "EnableAds": no ad
    w.RunFor(3);
    EXPECT_EQ(r.FullScreen(), nullptr);
    w.RunFor(1 + 2 + 0.2);
    EXPECT_EQ(store().GetInt("EnableAds"), 1);
    ASSERT_NE(r.FullScreen(), nullptr);
    EXPECT_EQ(r.FullScreen()->format, SimAdFormat::AppOpen);
    r.CloseFullScreen();
    w.RunFor(2.5);
    EXPECT_TRUE(r.ads->ShowingBanner);
}

TEST_F(MediationTest, DisabledAdsShowNothingAndMissingAdaptersAreLoggedNotThrown) {
    AdsRig r = Ready();
    r.ads->Disable = true;
    store().SetInt("MissFirstAd", 1);
    r.ads->ShowAds();
    r.ads->ShowRewardedAds();
    r.ads->ShowBanner();
    r.ads->ShowAppOpenAd();
    w.RunFor(1);
    EXPECT_TRUE(r.nets->Shown().empty());
    EXPECT_TRUE(r.inHouse->asked.empty());

    r.ads->Disable = false;
    r.ads->maxAdsManager = nullptr;
    r.nets->admob.Forget(SimAdFormat::Interstitial);
    r.nets->levelPlay.Forget(SimAdFormat::Interstitial);
    r.ads->ShowAds();
    EXPECT_TRUE(log.ContainsSubstring("Exception in ShowAds"));
}

TEST_F(MediationTest, StoreLinkCarriesThePackageEncoded) {
    AdsRig r = Ready();
    AdsConfigOf(w).PackageName = "com.tray&tables";
    r.ads->RateUs();
    const std::string store = "https://play.google.com/store/apps/details?id=com.tray%26tables";
    r.ads->MoreGames();
    r.ads->OpenPrivacyPolicy();
    auto* opener = dynamic_cast<engine::RecordingUrlOpener*>(engine::Platform::Of(w).urlOpener.get());
    ASSERT_NE(opener, nullptr);
    EXPECT_EQ(opener->opened, (std::vector<std::string>{store, store, AdsConfigOf(w).Policy}));
}

TEST_F(MediationTest, NoNetworkShowsAFullScreenAdOverAnother) {
    AdsRig r = Ready();
    store().SetInt("MissFirstAd", 1);
    r.ads->ShowAds();
    ASSERT_NE(r.FullScreen(), nullptr);
    EXPECT_EQ(r.FullScreen()->network, "AdMob");
    // MAX is asked straight away (as a helper could): the screen is taken, its ad stays held.
    r.max->ShowAppOpenAd();
    r.admob->ShowAppOpenAd();
    int fullScreens = 0;
    for (const SimShownAd& s : r.nets->Shown()) fullScreens += s.fullScreen;
    EXPECT_EQ(fullScreens, 1);
    EXPECT_TRUE(r.max->IsAppOpenAdAvailable());
    r.CloseFullScreen();
    r.admob->clock = [this] { return w.time().unscaledTime; };
    EXPECT_TRUE(r.admob->IsAppOpenAdAvailable());
}

}  // namespace
