// The shipped package with every network out of ads: the session's app-open, banner and
// interstitial requests fall back to the studio's own ads from the packaged catalogue.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ads/crosspromo/inhouse_ads.h"
#include "ads/crosspromo/store_link.h"
#include "ads/mediation/ads_manager.h"
#include "ads/register_types.h"
#include "ads/sdk/sim_network.h"
#include "engine/platform/app_info.h"
#include "engine/platform/bootstrap.h"
#include "engine/scene/scene_manager.h"
#include "engine/setup/engine_setup.h"
#include "tests/support/test_world.h"

namespace {

// World fixture for a package whose three simulated networks never deliver. The constructor does
// the slow part, so a test starts with the catalogues in, or with the ten-second limit used up,
// and little start-up time spent.
class NoFill : public testsupport::TestWorld {
protected:
    NoFill() : TestWorld(4) {
        engine::RegisterEngineTypes();
        RegisterAdsTypes();
        engine::SceneManager::Of(w).SetContentRoot(TTU_SOURCE_DIR "/content");
        auto opener = std::make_unique<engine::RecordingUrlOpener>();
        // The platform takes ownership of the opener, so this raw pointer stays valid only while
        // the platform keeps that same opener.
        opened = opener.get();
        engine::Platform::Of(w).urlOpener = std::move(opener);
        SimAdNetworks& nets = SimAdNetworks::Of(w);
        engine::Bootstrap::RunBeforeFirstScene(w);
        w.StepFrames(3);
        for (SimNetwork* n : {&nets.admob, &nets.max, &nets.levelPlay}) {
            SimFillScript s;
            // Indices 0 to 5 are cast straight to SimAdFormat, so a format added after them would
            // go unscripted here. The final 0 given to SetUsual is what leaves the networks
            // without ads; the fill itself is not marked as failed.
            for (int f = 0; f < 6; ++f) {
                SimFill fill;
                fill.loadDelay = 0.2;
                s.SetUsual(static_cast<SimAdFormat>(f), fill, 0);
            }
            n->SetScript(s);
        }
        controller = InHouseAdsController::GetInstance();
        // The packaged catalogues come through the HTTP client's worker threads: let them in
        // while the game clock barely moves.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Both lists need three apps. Passing the deadline only ends the loop, so the test body
        // must assert the count itself. A thousand passes move the game clock by just 0.1 s.
        while (controller && (controller->Icon->Apps.size() < 3 || controller->Render->Apps.size() < 3) &&
               std::chrono::steady_clock::now() < until) {
            w.Step(1e-4f);
            std::this_thread::yield();
        }
    }
    void Run(double seconds) { w.RunFor(seconds); }
    engine::RecordingUrlOpener* opened = nullptr;
    InHouseAdsController* controller = nullptr;
};

TEST_F(NoFill, SessionRequestsShowInHouseAdsThatOpenTheirStorePages) {
    ASSERT_NE(controller, nullptr);
    ASSERT_EQ(controller->Render->Apps.size(), 3u);
    Run(12);
    ASSERT_NE(controller->currentAppOpen, nullptr);
    auto* appOpen = controller->currentAppOpen->GetComponent<InHouse_AD>();
    ASSERT_NE(appOpen->Ad, nullptr);
    controller->HideInHouseAD(InHouse_AD::InHouse::AppOpen);

    AdsManager* ads = AdsManager::GetInstance();
    ads->ShowBanner();
    // Each load is scripted at 0.2 s, so even four failed tries in a row take about 0.8 s, well
    // inside these 6 s.
    Run(6);
    ASSERT_NE(controller->currentBanner, nullptr);
    auto* banner = controller->currentBanner->GetComponent<InHouse_AD>();
    ASSERT_NE(banner->Ad, nullptr);
    EXPECT_TRUE(banner->PromoWindow->activeSelf());

    ads->ShowAds();  // the first of a run is skipped
    ads->ShowAds();
    Run(1);
    ASSERT_NE(controller->currentInHouse, nullptr);
    auto* full = controller->currentInHouse->GetComponent<InHouse_AD>();
    ASSERT_NE(full->Ad, nullptr);
    // Copied before the press, because the press closes the ad and clears currentInHouse; the
    // check below then need not read through the closed ad.
    const std::string id = full->Ad->Id;
    ASSERT_TRUE(full->PlayBtn->Press());
    EXPECT_EQ(opened->opened.back(), StorePageUrl(id));
    EXPECT_EQ(controller->currentInHouse, nullptr);
    EXPECT_EQ(w.timeScale(), 1);
}

}  // namespace
