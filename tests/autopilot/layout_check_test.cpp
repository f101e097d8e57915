// The layout check on the shipped scenes and on a small fixture: what it counts as a control,
// and a button placed under the banner's strip named in its line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ads/helpers/banner_strip.h"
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

namespace {

class LayoutCheck : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAllTypes();
        engine::UsePlaceholderRenderAssets();
        engine::UseContentFolder(TTU_SOURCE_DIR "/content");
        engine::Random::InitState(3);
        engine::SceneManager::Of(w).SetContentRoot(TTU_SOURCE_DIR "/content");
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
