/*
 * Checks the ad adapters against simulated networks: how a screen is classed as phone or tablet,
 * which position code each network receives, how emptied ad units reroute a banner, and what the
 * AdMob adapter logs while full-screen ads load, show, pay, close or fail. Apart from the device
 * check, each test builds an AdsRig in the fixture's world, acts on the manager or an adapter, and
 * runs the world forward so that the delayed network events arrive before anything is compared.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/ads_rig.h"
#include "tests/support/test_world.h"

namespace {

TEST(DeviceType, WideScreensArePhonesAndOnlyBigSquareishOnesAreTablets) {
    struct Case {
        int w, h;
        double inches;
        ENUM_Device_Type type;
    };
    // The first two cases are one screen in both orientations. At 12 inches 2400x1080 is still a
    // phone, because its 2.22 ratio outweighs its size, while 1920x1080 (1.78) is decided by the
    // inches.
    for (const Case& c : {Case{1920, 1080, 7, ENUM_Device_Type::Tablet}, Case{1080, 1920, 7, ENUM_Device_Type::Tablet},
                          Case{1920, 1080, 6.5, ENUM_Device_Type::Phone}, Case{2400, 1080, 12, ENUM_Device_Type::Phone},
                          Case{2048, 1536, 9.7, ENUM_Device_Type::Tablet}}) {
        engine::Screen::SetSize(c.w, c.h);
        // Dots per inch are the diagonal in pixels over the inches: about 2203 / 7 = 314.7 for the
        // first case. The factor 1.0001 raises the density a little, so the size worked back from
        // it falls just under the stated one, and the 6.5 case reads as slightly less than 6.5.
        engine::Screen::SetDpi(static_cast<float>(std::hypot(c.w, c.h) / c.inches) * 1.0001f);
        EXPECT_EQ(DeviceTypeChecker::GetDeviceType(), c.type) << c.w << "x" << c.h << " " << c.inches;
    }
    // The screen settings are shared by the whole process, so the last case's size would otherwise
    // leak into later tests.
    engine::Screen::Reset();
}

class Positions : public testsupport::TestWorld {
protected:
    Positions() : TestWorld(1) {}
};

TEST_F(Positions, EachNetworkGetsItsOwnCodeForEverySlot) {
    testsupport::AdsRig r = testsupport::AdsRig::Build(w, false);
    using P = AdsManager::BannerPosition;
    using N = AdsManager::NativeBannerPosition;
    struct Banner {
        P pos;
        int admob, max;
    };
    for (const Banner& c : {Banner{P::Top, 0, 1}, Banner{P::TopLeft, 2, 0}, Banner{P::TopRight, 3, 2},
                            Banner{P::Bottom, 1, 7}, Banner{P::BottomLeft, 4, 6}, Banner{P::BottomRight, 5, 8}}) {
        r.ads->Position = c.pos;
        EXPECT_EQ(r.admob->GetBannerPos(), c.admob) << static_cast<int>(c.pos);
        EXPECT_EQ(r.max->GetBannerPos(), c.max) << static_cast<int>(c.pos);
    }
    struct Native {
        N pos;
        int admob, max;
    };
    // AdMob's codes 4 and 5 each serve two slots, the bottom corner and the centre side, while MAX
    // has a separate code for each of the nine.
    for (const Native& c : {Native{N::Top, 0, 1}, Native{N::TopLeft, 2, 0}, Native{N::TopRight, 3, 2},
                            Native{N::Bottom, 1, 7}, Native{N::BottomLeft, 4, 6}, Native{N::BottomRight, 5, 8},
                            Native{N::Center, 6, 3}, Native{N::CenterLeft, 4, 4}, Native{N::CenterRight, 5, 5}}) {
        r.ads->NativePosition = c.pos;
        EXPECT_EQ(r.admob->GetNativeBannerPos(), c.admob) << static_cast<int>(c.pos);
        EXPECT_EQ(r.max->GetNativeBannerPos(), c.max) << static_cast<int>(c.pos);
    }
    // LevelPlay knows only the top and the bottom.
    w.RunFor(1.5);
    r.ads->Position = P::Bottom;
    // This order sends the banner to LevelPlay. AssignOrder comes after the string is set and
    // before the banner is asked for, so that the new order is the one used.
    r.ads->BannerAdsOrder = "IAM";
    r.ads->AssignOrder();
    r.ads->ShowBanner();
    // Fatal on failure, because the next line reads the first element.
    ASSERT_EQ(r.nets->levelPlay.viewsRequested().size(), 1u);
    EXPECT_EQ(r.nets->levelPlay.viewsRequested()[0].position, 2);
}

TEST_F(Positions, AnEmptyUnitSwitchesAFormatOffAndSendsTheBannerDownTheChain) {
    testsupport::AdsRig r = testsupport::AdsRig::Build(w, false);
    // Each network loses something different, before the world is run. AdMob has no banner unit
    // but keeps its interstitial, LevelPlay without its key has neither, and MAX loses only its
    // interstitial. MAX is therefore the one left to show the banner.
    AdsConfigOf(w).BannerID = "";
    AdsConfigOf(w).LevelPlayKey = "";
    AdsConfigOf(w).MAXInterstitialID = "";
    w.RunFor(1.5);
    r.ads->ShowBanner();
    w.RunFor(1);
    EXPECT_TRUE(r.nets->admob.viewsRequested().empty());
    EXPECT_TRUE(r.nets->levelPlay.viewsRequested().empty());
    ASSERT_EQ(r.nets->max.viewsRequested().size(), 1u);
    EXPECT_TRUE(r.ads->ShowingBanner);
    EXPECT_FALSE(r.max->isInterstitialLoaded());
    EXPECT_FALSE(r.levelPlay->isInterstitialLoaded());
    EXPECT_TRUE(r.admob->isInterstitialLoaded());
}

// What the AdMob adapter logs (in debug mode) over each full-screen format's life: the load, the
// show's events, and a load and a show that fail.
class AdmobFullScreen : public Positions {};

TEST_F(AdmobFullScreen, EveryFormatLogsEachStepOfItsLife) {
    testsupport::AdsRig r = testsupport::AdsRig::Build(w, false);
    r.admob->DebugMode = true;
    r.Preloaded(w);
    // The lines of one format, up to its close (the preloading that follows has its own pace).
    auto lines = [&](const std::string& prefix) {
        std::vector<std::string> out;
        // rfind from position 0 matches only at the start of a line, so "Rewarded ad" does not
        // pick up the rewarded interstitial's lines. If the ad never closes, the whole log is
        // searched.
        for (const engine::LogLine& l : log.Lines())
            if (l.text.rfind(prefix, 0) == 0) {
                out.push_back(l.text);
                if (l.text.find(" ad closed.") != std::string::npos) break;
            }
        return out;
    };
    // Shared by all four formats. The lists below are compared line by line and letter for letter,
    // so this has to equal the adapter's text exactly.
    const std::string paid = " ad received a paid event. (currency: USD, value: 1500";
    std::vector<bool> rewards;
    auto reward = [&](bool granted) { rewards.push_back(granted); };

    r.admob->ShowInterstitialAd();
    w.RunFor(6);
    EXPECT_EQ(lines("Interstitial ad"),
              (std::vector<std::string>{"Interstitial ad loaded.", "Interstitial ad opening.",
                                        "Interstitial ad recorded an impression.", "Interstitial" + paid,
                                        "Interstitial ad closed."}));
    r.admob->ShowRewardedAd(reward);
    w.RunFor(6);
    EXPECT_EQ(lines("Rewarded ad"),
              (std::vector<std::string>{"Rewarded ad loaded.", "Rewarded ad opening.", "Rewarded ad recorded an impression.",
                                        "Rewarded" + paid, "Rewarded ad granted a reward: 10.000000", "Rewarded ad closed."}));
    r.admob->ShowRewardedInterstitialAd(reward);
    w.RunFor(6);
    // The prefix stops at "int" because this format's lines differ in the letters that follow, and
    // a longer prefix would miss some of them. "App " below is short for a similar reason: "Open"
    // and "open" both occur.
    EXPECT_EQ(lines("Rewarded int"),
              (std::vector<std::string>{"Rewarded interstitial ad loaded.", "Rewarded intersitial ad opening.",
                                        "Rewarded intersitial ad recorded an impression.", "Rewarded intersitial" + paid,
                                        "Rewarded interstitial granded a reward: 10.000000",
                                        "Rewarded intersitial ad closed."}));
    // One grant from each of the two rewarded formats; the callback is shared, so a doubled or
    // lost call would show here.
    EXPECT_EQ(rewards, (std::vector<bool>{true, true}));
    r.admob->ShowAppOpenAd();
    w.RunFor(6);
    EXPECT_EQ(lines("App "), (std::vector<std::string>{"App Open ad loaded. Please background the app and return.",
                                                       "App open ad opened.", "App open ad recorded an impression.",
                                                       "App open" + paid, "App open ad closed."}));

    // A show that fails, then a load with no fill.
    SimFill fails;
    fails.loadDelay = 0.2;
    fails.showFails = true;
    // The two rewarded outcomes are used in the order they are pushed: the first load fills after
    // 0.2 s but its show fails, and the load that follows finds no ad.
    r.nets->admob.SetScript([&] {
        SimFillScript s = testsupport::AdsRig::Script(true);
        s.Push(SimAdFormat::Rewarded, fails);
        SimFill none;
        none.fill = false;
        none.loadDelay = 0.2;
        s.Push(SimAdFormat::Rewarded, none);
        return s;
    }());
    // Without this, the search would stop at the "Rewarded ad closed." line left from the first
    // part and never reach the new ones.
    log.Clear();
    r.admob->LoadRewardedAd();
    // Longer than the 0.2 s load delay, so the ad is ready when it is shown.
    w.RunFor(1);
    r.admob->ShowRewardedAd(reward);
    w.RunFor(5);  // the failure asks for the preloading again
    EXPECT_EQ(lines("Rewarded ad"),
              (std::vector<std::string>{"Rewarded ad loaded.", "Rewarded ad failed to show with error: The ad could not be presented.",
                                        "Rewarded ad failed to load with error: No fill."}));
    // A failed show still answers the callback, with false, so a caller waiting for the reward is
    // not left hanging.
    EXPECT_EQ(rewards, (std::vector<bool>{true, true, false}));
    EXPECT_FALSE(r.admob->isRewardedLoaded());
}

}  // namespace
