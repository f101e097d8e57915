// The layout check on the shipped scenes and on a small fixture: what it counts as a control,
// and a button placed under the banner's strip named in its line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ads/adapters/ad_adapters.h"
#include "ads/crosspromo/inhouse_ads.h"
#include "ads/helpers/banner_strip.h"
#include "ads/mediation/ads_support.h"
#include "ads/sdk/sim_ad_screen.h"
#include "ads/mediation/ads_manager.h"
#include "app/layout/layout_check.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/platform/bootstrap.h"
#include "engine/render/register_types.h"
#include "engine/render/screen.h"
#include "engine/scene/scene_manager.h"
#include "engine/setup/engine_setup.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/register_types.h"
#include "tests/support/shipped_game.h"

namespace {

class LayoutCheck : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::PrepareShippedGame(3);
        testsupport::UseShippedScenes(w);
        engine::Bootstrap::RunBeforeFirstScene(w);  // the ads package, with its strip
    }
    void TearDown() override { engine::Screen::Reset(); }

    bool HasControl(const std::string& containing) {
        const std::vector<layout::Control> all = layout::VisibleControls(w);
        return std::any_of(all.begin(), all.end(), [&](const layout::Control& c) { return c.name.find(containing) != std::string::npos; });
    }

    engine::LogCapture log;
    engine::World w;
};

TEST_F(LayoutCheck, FindsTheCabinsControlsByKindAndKeepsThemClearOfEveryBanner) {
    std::string error;
    ASSERT_TRUE(engine::SceneManager::Of(w).LoadSceneNow("Gameplay", &error)) << error;
    for (int i = 0; i < 30; ++i) w.Step(1.0f / 60.0f);
    EXPECT_TRUE(HasControl("(crosshair)"));
    EXPECT_TRUE(HasControl("Hands/Broom (tool in hand)"));
    EXPECT_TRUE(HasControl("PlayerControls/Joystick (touch stick)"));
    EXPECT_TRUE(HasControl("(look area)"));
    EXPECT_TRUE(HasControl("ToolsButton (button)"));
    EXPECT_TRUE(HasControl("(text \"TOOLS\")"));
    const std::vector<std::string> covered = layout::CheckScene(w, "Gameplay");
    EXPECT_EQ(covered, std::vector<std::string>{});
    // The view and the HUD end at the strip the banner sits in.
    AdsManager* ads = AdsManager::GetInstance();
    ASSERT_NE(ads, nullptr);
    const BannerStripSize strip = ReservedBannerStrip(BannerFootprints(w));
    EXPECT_GT(strip.bottom, 0);
    EXPECT_EQ(strip.top, 0);
}

// The footprints the strip is made from are where the banners really appear: the in-house view
// and a network's view, shown through the package itself, land on their footprints, inside the
// strip, at the bottom and at the top.
TEST_F(LayoutCheck, BannersAppearOnTheirFootprintsInsideTheStrip) {
    engine::Screen::SetSize(1280, 720);
    std::string error;
    ASSERT_TRUE(engine::SceneManager::Of(w).LoadSceneNow("Splash", &error)) << error;
    for (int i = 0; i < 3; ++i) w.Step(1.0f / 60.0f);
    AdsManager* ads = AdsManager::GetInstance();
    InHouseAdsController* inHouse = InHouseAdsController::GetInstance();
    GoogleAdsManager* admob = GoogleAdsManager::GetInstance();
    ASSERT_TRUE(ads && inHouse && admob);
    auto footprint = [&](const std::string& who) {
        for (const BannerFootprint& f : BannerFootprints(w))
            if (f.banner.rfind(who, 0) == 0) return f.rect;
        ADD_FAILURE() << "no footprint for " << who;
        return engine::Rect{};
    };
    auto expectSame = [](const engine::Rect& a, const engine::Rect& b) {
        EXPECT_NEAR(a.x, b.x, 0.5f);
        EXPECT_NEAR(a.y, b.y, 0.5f);
        EXPECT_NEAR(a.width, b.width, 0.5f);
        EXPECT_NEAR(a.height, b.height, 0.5f);
    };
    for (auto [type, pos] : {std::pair{AdsManager::BannerType::SmallBanner, AdsManager::BannerPosition::Bottom},
                             std::pair{AdsManager::BannerType::LargeBanner, AdsManager::BannerPosition::Top},
                             std::pair{AdsManager::BannerType::SmallBanner, AdsManager::BannerPosition::TopRight}}) {
        SCOPED_TRACE(static_cast<int>(pos));
        ads->Banner = type;
        ads->Position = pos;
        const BannerStripSize strip = ReservedBannerStrip(BannerFootprints(w));
        const bool top = pos != AdsManager::BannerPosition::Bottom;
        EXPECT_GT(top ? strip.top : strip.bottom, 0);

        inHouse->ShowInHouseAD(AdType::Banner);
        w.Step(1.0f / 60.0f);
        engine::GameObject* view = inHouse->currentBanner.get();
        ASSERT_NE(view, nullptr);
        engine::GameObject* window = view->GetComponent<InHouse_AD>()->PromoWindow.get();
        ASSERT_NE(window, nullptr);
        window->SetActive(true);  // as it shows once the catalogue has an app (it is pinned then)
        const engine::Rect shown = window->GetComponent<engine::RectTransform>()->GetScreenRect();
        expectSame(shown, footprint("in-house banner"));
        if (top) EXPECT_GE(shown.y, 720 - strip.top - 0.5f);
        else EXPECT_LE(shown.yMax(), strip.bottom + 0.5f);
        inHouse->HideInHouseAD(AdType::Banner);

        ads->ShowingBanner = false;
        admob->ShowBanner();
        w.RunFor(1.0);
        bool seen = false;
        for (SimAdScreen* screen : w.FindObjectsOfType<SimAdScreen>())
            if (engine::GameObject* root = screen->root.get())
                for (engine::Transform* child : root->transform().children()) {
                    const engine::Rect r = child->gameObject().GetComponent<engine::RectTransform>()->GetScreenRect();
                    expectSame(r, footprint("AdMob banner " + std::to_string(static_cast<int>(r.width)) + "x"));
                    seen = true;
                }
        EXPECT_TRUE(seen) << "the AdMob banner is up";
        admob->HideBanner();
    }
}

TEST_F(LayoutCheck, AButtonUnderTheStripFailsTheCheckAndIsNamed) {
    engine::Screen::SetSize(1280, 720);
    std::string error;
    ASSERT_TRUE(engine::SceneManager::Of(w).LoadSceneNow("Splash", &error)) << error;
    for (int i = 0; i < 3; ++i) w.Step(1.0f / 60.0f);
    // A small screen of its own: one button in its canvas, one pushed below the canvas's
    // bottom edge into the banner's strip.
    engine::GameObject* root = w.CreateGameObject("Fixture");
    root->AddComponent<engine::Canvas>();
    auto place = [&](engine::GameObject* parent, const char* name, engine::Vector2 at) {
        engine::GameObject* go = w.CreateGameObject(name, &parent->transform());
        auto* r = go->AddComponent<engine::RectTransform>();
        r->anchorMin = r->anchorMax = r->pivot = {0.5f, 0};
        r->sizeDelta = {200, 60};
        r->anchoredPosition = at;
        go->AddComponent<engine::Image>();
        go->AddComponent<engine::Button>();
    };
    place(root, "Kept", {0, 20});
    place(root, "Pushed", {0, -80});
    w.Step(1.0f / 60.0f);

    ASSERT_FALSE(BannerFootprints(w).empty());
    const std::vector<std::string> covered = layout::CoveredNow(w, "fixture");
    ASSERT_FALSE(covered.empty());
    for (const std::string& line : covered) {
        EXPECT_EQ(line.rfind("covered: Fixture/Pushed (button) by ", 0), 0u) << line;
        EXPECT_NE(line.find("banner"), std::string::npos) << line;
        EXPECT_NE(line.find("(fixture)"), std::string::npos) << line;
    }
    const std::string first = covered.front();
    EXPECT_NE(std::find(covered.begin(), covered.end(),
                        "covered: Fixture/Pushed (button) by AdMob banner 468x90 at Bottom (fixture)"),
              covered.end())
        << first;

    // The whole check over banner types and positions names it once per banner, and with ads
    // switched off nothing is reserved or covered.
    EXPECT_FALSE(layout::CheckScene(w, "fixture").empty());
    AdsManager::GetInstance()->Disable = true;
    EXPECT_TRUE(layout::CheckScene(w, "fixture").empty());
}

}  // namespace
