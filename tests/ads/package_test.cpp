// The shipped package end to end: installed by the bootstrap from its template, started through
// consent, answering the menu's ad buttons by name over the simulated networks.
#include <gtest/gtest.h>

#include "ads/adapters/ad_adapters.h"
#include "ads/register_types.h"
#include "engine/core/registry.h"
#include "engine/platform/bootstrap.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "tests/support/test_world.h"

namespace {

class ShippedPackage : public testsupport::TestWorld {
protected:
    ShippedPackage() : TestWorld(3) {
        RegisterAdsTypes();
        engine::SceneManager::Of(w).SetContentRoot(TTU_SOURCE_DIR "/content");
        SimAdNetworks& nets = SimAdNetworks::Of(w);
        engine::Bootstrap::RunBeforeFirstScene(w);
        w.StepFrames(3);
        pkg = w.Find("QuilloAds");
        // Exact answers instead of the shipped fill rates.
        for (SimNetwork* n : {&nets.admob, &nets.max, &nets.levelPlay}) {
            SimFillScript s;
            for (int f = 0; f < 6; ++f) {
                SimFill fill;
                fill.loadDelay = 0.2;
                fill.showSeconds = 3;
                s.SetUsual(static_cast<SimAdFormat>(f), fill);
            }
            n->SetScript(s);
        }
    }
    std::vector<SimShownAd> Shown() { return SimAdNetworks::Of(w).Shown(); }
    const SimShownAd* FullScreen() {
        static SimShownAd last;
        for (const SimShownAd& s : Shown())
            if (s.fullScreen) return &(last = s);
        return nullptr;
    }
    engine::GameObject* pkg = nullptr;
};

TEST_F(ShippedPackage, StartsUpShowsAppOpenThenBannerAndAnswersEveryAdButton) {
    ASSERT_NE(pkg, nullptr);
    auto* ads = pkg->GetComponent<AdsManager>();
    auto* admob = pkg->GetComponent<GoogleAdsManager>();
    ASSERT_TRUE(ads && admob && pkg->GetComponent<MaxAdsManager>() && pkg->GetComponent<LevelPlayAdsManager>());
    EXPECT_EQ(ads->Disable, false);
    EXPECT_TRUE(ads->ShowAds50Percent) << "interstitials come at every other request";
    // The whole start-up, outside a consent region: app-open at 9 s, then its close brings the banner.
    w.RunFor(9.5);
    ASSERT_NE(FullScreen(), nullptr);
    EXPECT_EQ(FullScreen()->format, SimAdFormat::AppOpen);
    w.RunFor(4);  // it closes by itself after 3 s of real time
    EXPECT_EQ(FullScreen(), nullptr);
    EXPECT_TRUE(ads->ShowingBanner);
    auto shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].network, "AdMob");
    EXPECT_EQ(shown[0].format, SimAdFormat::Banner);

    // The menu's buttons call the orchestrator by name.
    ASSERT_EQ(engine::CallMethod(*pkg, "ShowNativeAd", {"Center"}).status, engine::CallStatus::Called);
    w.RunFor(0.5);
    bool mrec = false;
    for (const SimShownAd& s : Shown()) mrec = mrec || (s.format == SimAdFormat::MediumRectangle && s.position == 6);
    EXPECT_TRUE(mrec);

    engine::CallMethod(*pkg, "ShowAds", {});  // the first of a run is skipped
    engine::CallMethod(*pkg, "ShowAds", {});
    ASSERT_NE(FullScreen(), nullptr);
    EXPECT_EQ(FullScreen()->format, SimAdFormat::Interstitial);
    w.RunFor(3.5);
    w.RunFor(1.5);  // the preload brings the next ones

    engine::CallMethod(*pkg, "ShowRewardedAds", {});
    ASSERT_NE(FullScreen(), nullptr);
    EXPECT_EQ(FullScreen()->format, SimAdFormat::RewardedInterstitial);
    w.RunFor(3.5);
    EXPECT_EQ(FullScreen(), nullptr);
    w.RunFor(1.5);

    // Background and back: the app-open ad comes from the network's own thread via the main one.
    w.SendPause(true);
    w.Step();
    w.SendPause(false);
    w.StepFrames(3);
    ASSERT_NE(FullScreen(), nullptr);
    EXPECT_EQ(FullScreen()->format, SimAdFormat::AppOpen);
    EXPECT_EQ(w.timeScale(), 0.0f);

    // On screen: a labelled test creative whose close button ends the ad and gives the game back.
    w.Step();
    engine::GameObject* label = w.Find("AdScreen/FullScreenAd/Label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetComponent<engine::Text>()->text, "TEST AD - AdMob AppOpen");
    engine::GameObject* close = w.Find("AdScreen/FullScreenAd/Close");
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->GetComponent<engine::Button>()->Press());
    EXPECT_EQ(FullScreen(), nullptr);
    EXPECT_EQ(w.timeScale(), 1.0f);
    w.Step();
    EXPECT_EQ(w.Find("AdScreen/FullScreenAd"), nullptr);
    EXPECT_NE(w.Find("AdScreen/BannerAd"), nullptr);
}

}  // namespace
