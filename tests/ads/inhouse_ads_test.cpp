/*
 * Runs the packaged in-house ads end to end: template, catalogues, views, rotation and store
 * links. The fixture prepares a world with the shipped content, then LoadPackage makes the
 * template and steps until both catalogues are filled. Tests ask the controller to show a kind and
 * read the view from the object it keeps for that kind. Store pages go to a recording opener, so a
 * button press can be checked without leaving the test. The closing tests cover link encoding and
 * an ad entry inside a scroll list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "ads/config/ads_config.h"
#include "ads/crosspromo/inhouse_ads.h"
#include "ads/crosspromo/store_link.h"
#include "ads/mediation/ads_manager.h"
#include "ads/register_types.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/platform/app_info.h"
#include "engine/platform/bootstrap.h"
#include "engine/platform/installed_apps.h"
#include "engine/render/screen.h"
#include "engine/scene/scene_manager.h"
#include "engine/setup/engine_setup.h"
#include "engine/store/store.h"
#include "engine/ui/rect_transform.h"

namespace {

using Kind = InHouse_AD::InHouse;

// The package as the game ships it: the template from content, its catalogues read from the
// packaged files over the real HTTP client.
class InHouseAdsTest : public ::testing::Test {
protected:
    // Types are registered before the template is made, since its components are built from them.
    // The memory store keeps saved values out of other runs, and the seed repeats the choice of
    // apps.
    InHouseAdsTest() {
        engine::RegisterEngineTypes();
        RegisterAdsTypes();
        engine::Random::InitState(5);
        engine::SetStore(w, engine::MakeMemoryStore());
        engine::SceneManager::Of(w).SetContentRoot(std::string(TTU_SOURCE_DIR) + "/content");
        SetAdsContentFolder(std::string(TTU_SOURCE_DIR) + "/content/ads");
        auto opener = std::make_unique<engine::RecordingUrlOpener>();
        // Kept to read the opened addresses later; the platform object owns the opener from the
        // next line on.
        opened = opener.get();
        engine::Platform::Of(w).urlOpener = std::move(opener);
    }
    // Needs the fixture's content paths. Afterwards the controller is set and the Render catalogue
    // holds exactly three apps, which the rotation tests cut down.
    void LoadPackage() {
        std::string error;
        package = engine::InstantiatePackagedTemplate(w, "ads/QuilloAds", error);
        ASSERT_NE(package, nullptr) << error;
        controller = InHouseAdsController::GetInstance();
        ASSERT_NE(controller, nullptr);
        // The pictures come from worker threads: step until both catalogues are in.
        for (int i = 0; i < 200000 && (controller->Icon->Apps.size() < 3 || controller->Render->Apps.size() < 3); ++i) {
            w.Step();
            std::this_thread::yield();
        }
        ASSERT_EQ(controller->Render->Apps.size(), 3u);
    }
    // Finds the view of the kind on screen, or null when none is shown. Kinds without a branch of
    // their own fall through to the app-open slot.
    InHouse_AD* View(Kind kind) {
        engine::GameObject* go = kind == Kind::Banner      ? controller->currentBanner.get()
                                 : kind == Kind::Native    ? controller->currentNative.get()
                                 : kind == Kind::InhouseAd ? controller->currentInHouse.get()
                                                           : controller->currentAppOpen.get();
        return go ? go->GetComponent<InHouse_AD>() : nullptr;
    }

    engine::World w;
    engine::LogCapture log;
    engine::RecordingUrlOpener* opened = nullptr;
    engine::GameObject* package = nullptr;
    InHouseAdsController* controller = nullptr;
};

TEST_F(InHouseAdsTest, EveryKindShowsACatalogueAppFromTheShippedFiles) {
    LoadPackage();
    for (Kind kind : {Kind::Banner, Kind::Native, Kind::InhouseAd, Kind::AppOpen}) {
        SCOPED_TRACE(static_cast<int>(kind));
        controller->ShowInHouseAD(kind);
        InHouse_AD* view = View(kind);
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->Ad, nullptr);
        EXPECT_TRUE(view->PromoWindow->activeSelf());
        const auto& pictures = view->Ad->AdImage;
        // The view picks one of the app's pictures, so the test accepts any of them and does not
        // expect the first.
        EXPECT_NE(std::find(pictures.begin(), pictures.end(), view->PromoImage->sprite), pictures.end());
        EXPECT_FALSE(view->AppName->text.empty());
        controller->HideInHouseAD(kind);
        // Gives the hidden ad a frame to go before the next kind is shown.
        w.Step();
    }
    // Checked once after all four kinds, so a picture, catalogue or template problem in any of
    // them fails here.
    EXPECT_FALSE(log.ContainsSubstring("Failed"));
    EXPECT_FALSE(log.ContainsSubstring("template"));
}

TEST_F(InHouseAdsTest, BannerStoreButtonOpensTheEncodedPageAndMovesOn) {
    LoadPackage();
    controller->ShowInHouseAD(Kind::Banner);
    InHouse_AD* view = View(Kind::Banner);
    // A copy, not a reference: the press replaces view->Ad, and the app shown before is still
    // needed for both checks.
    const auto first = view->Ad;
    ASSERT_TRUE(view->PlayBtn->Press());
    EXPECT_EQ(opened->opened, std::vector<std::string>{StorePageUrl(first->Id)});
    EXPECT_NE(view->Ad, first);  // two or more apps: the next one at once
}

TEST_F(InHouseAdsTest, RotationAlternatesBetweenTwoAppsAndRepeatsASingleOne) {
    LoadPackage();
    auto& apps = controller->Render->Apps;
    // The Native kind draws from the Render catalogue. The list is held by reference, so cutting
    // it here and again below changes what the running view can choose.
    apps.resize(2);
    controller->ShowInHouseAD(Kind::Native);
    InHouse_AD* view = View(Kind::Native);
    std::vector<AppItem*> shown{view->Ad.get()};
    for (int i = 0; i < 4; ++i) {
        // The extra 0.05 seconds carries the run just past one refresh. Two refreshes in one run
        // would bring the first app back and break the comparison with the previous one.
        w.RunFor(view->RefreshTime + 0.05);
        shown.push_back(view->Ad.get());
        EXPECT_NE(shown[shown.size() - 1], shown[shown.size() - 2]);
    }
    // Either app may be on screen at this point. Two more refreshes must settle on the one left
    // and repeat it without stopping.
    apps.resize(1);
    w.RunFor(view->RefreshTime + 0.05);
    w.RunFor(view->RefreshTime + 0.05);
    EXPECT_EQ(view->Ad, apps[0]);
}

TEST_F(InHouseAdsTest, FullScreenFreezesTimeAndSoundAndGivesThemBack) {
    LoadPackage();
    // A scale of 1 is the normal game, and 0 is a game already paused before the ad. Closing must
    // give back the earlier value, so in the second pass time stays at 0.
    for (float scale : {1.0f, 0.0f}) {
        SCOPED_TRACE(scale);
        w.SetTimeScale(scale);
        controller->ShowInHouseAD(Kind::InhouseAd);
        EXPECT_EQ(w.timeScale(), 0);
        EXPECT_TRUE(engine::AudioSystem::Of(w).paused());
        InHouse_AD* view = View(Kind::InhouseAd);
        // Copied before the press, because the ad closes in that call and its view should not be
        // read afterwards.
        const std::string id = view->Ad->Id;
        ASSERT_TRUE(view->PlayBtn->Press());  // the store page, and the ad closes
        // The opener keeps the addresses of both passes, so the latest one is compared.
        EXPECT_EQ(opened->opened.back(), StorePageUrl(id));
        EXPECT_EQ(controller->currentInHouse, nullptr);
        EXPECT_EQ(w.timeScale(), scale);
        EXPECT_FALSE(engine::AudioSystem::Of(w).paused());
        w.Step();
    }
}

TEST_F(InHouseAdsTest, KindsFollowTheBannerSettingAndTheScreen) {
    LoadPackage();
    AdsManager* ads = AdsManager::GetInstance();
    ads->Banner = AdsManager::BannerType::SmallBanner;
    controller->ShowInHouseAD(Kind::Banner);
    EXPECT_EQ(controller->currentBanner->name(), "BannerInHouse");
    ads->Banner = AdsManager::BannerType::None;
    // Asking for a banner while the setting is None also takes away the one shown just before, so
    // the slot ends up empty.
    controller->ShowInHouseAD(Kind::Banner);
    EXPECT_EQ(controller->currentBanner, nullptr);

    // Set by hand after loading, so the result does not depend on the size of the test screen. The
    // template is chosen at the moment of showing: the portrait ad is replaced by the landscape
    // one on the next request.
    controller->isLandscape = false;
    controller->ShowInHouseAD(Kind::AppOpen);
    EXPECT_EQ(controller->currentAppOpen->name(), "AppOpenPortrait");
    controller->ShowInHouseAD(Kind::InhouseAd);
    EXPECT_EQ(controller->currentInHouse->name(), "InHouseAdPortrait");
    controller->isLandscape = true;
    controller->ShowInHouseAD(Kind::InhouseAd);
    EXPECT_EQ(controller->currentInHouse->name(), "InHouseAd");
    controller->ShowInHouseAD(Kind::Icon);  // never made by the controller
}

TEST(StoreLink, PackageIdCannotReshapeTheUrl) {
    EXPECT_EQ(StorePageUrl("com.quillo.game"), "https://play.google.com/store/apps/details?id=com.quillo.game");
    // Reserved characters are percent-encoded, so the id remains one query value: & becomes %26
    // and cannot start another parameter, # becomes %23 and cannot cut the address short. Dots
    // need no encoding and stay.
    EXPECT_EQ(StorePageUrl("x&y=1#z /../a;$(rm)"),
              "https://play.google.com/store/apps/details?id=x%26y%3D1%23z%20%2F..%2Fa%3B%24%28rm%29");
}

}  // namespace

namespace {

// A list entry: with in-house ads switched off it removes itself; without an app to show it
// leaves the list; with one it goes back in at its place.
TEST(ScrollListEntry, LeavesOrRejoinsTheList) {
    // Mode 0 switches in-house ads off, mode 1 leaves the entry without an app, and mode 2 gives
    // it one.
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        engine::World w;
        engine::LogCapture log;
        auto* package = w.CreateGameObject("QuilloAds");
        package->SetActive(false);
        auto* ads = package->AddComponent<AdsManager>();
        // The package is inactive here, so the switch is in place before the orchestrator and the
        // controller start.
        ads->DisableInhouse = mode == 0;
        package->AddComponent<InHouseAdsController>();
        auto* list = w.CreateGameObject("List");
        auto* scroll = list->AddComponent<engine::ScrollRect>();
        auto* content = w.CreateGameObject("Content", &list->transform());
        scroll->content = &engine::RectTransform::Of(*content);
        // Rows on both sides of the entry make its place measurable: it begins at index 1 of 0 to
        // 2.
        w.CreateGameObject("Row 0", &content->transform());
        auto* entry = w.CreateGameObject("Entry", &content->transform());
        entry->SetActive(false);
        auto* view = entry->AddComponent<InHouse_AD>();
        entry->AddComponent<ScrollViewAdsController>();
        w.CreateGameObject("Row 2", &content->transform());
        package->SetActive(true);
        view->RefreshTime = 100;  // no rotation replaces the app set below
        entry->SetActive(true);
        // Given after activation and before time runs, because the entry decides on its place
        // during the 0.6 seconds below.
        if (mode == 2) view->Ad = std::make_shared<AppItem>();
        w.RunFor(0.6);
        // The path finds the entry only inside the list. A null result fits both removal and
        // leaving, so modes 0 and 1 are told apart by a search for the plain name.
        engine::GameObject* found = w.Find("List/Content/Entry");
        if (mode == 0) {
            EXPECT_EQ(w.Find("Entry"), nullptr);
        }
        if (mode == 1) {
            EXPECT_EQ(found, nullptr);
            ASSERT_NE(w.Find("Entry"), nullptr);  // out of the list, at the top level
        }
        if (mode == 2) {
            ASSERT_NE(found, nullptr);
            // Index 1 means that it went back between the two rows; added at the end it would be
            // at 2.
            EXPECT_EQ(found->transform().GetSiblingIndex(), 1);
        }
    }
}

}  // namespace
