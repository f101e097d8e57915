// The seller's shop in the shipped cabin: its two lists scroll (wheel and drag, clipped to the
// list), and the decorations list carries the studio's own entry for a catalogue app whose
// button opens that app's store page; the shop's rows keep working around it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "ads/crosspromo/inhouse_ads.h"
#include "ads/crosspromo/store_link.h"
#include "engine/input/input_system.h"
#include "engine/platform/app_info.h"
#include "engine/platform/bootstrap.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/scene_manager.h"
#include "engine/setup/engine_setup.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game_world.h"
#include "kit/hud/game_canvas.h"
#include "kit/inventory/inventory_manager.h"

namespace gametest {
namespace {

constexpr const char* kList = "HUDPanels/ShopPanel/Decorations/Viewport/List";
constexpr const char* kEntry = "HUDPanels/ShopPanel/Decorations/Viewport/List/InHouseEntry";

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

class ShopInHouseEntry : public GameWorld {
protected:
    ShopInHouseEntry() {
        RegisterAllTypes();
        engine::UsePlaceholderRenderAssets();
        engine::UseContentFolder(TTU_SOURCE_DIR "/content");
        auto opener = std::make_unique<engine::RecordingUrlOpener>();
        opened = opener.get();
        engine::Platform::Of(w).urlOpener = std::move(opener);
        w.MakeCurrent();
        engine::SceneManager::Of(w).SetContentRoot(TTU_SOURCE_DIR "/content");
        engine::Bootstrap::RunBeforeFirstScene(w);  // the ads package with its catalogues
        std::string error;
        EXPECT_TRUE(engine::SceneManager::Of(w).LoadSceneNow("Gameplay", &error)) << error;
        w.StepFrames(3);  // the package comes from its template in the first frames
        controller = InHouseAdsController::GetInstance();
        // The packaged catalogue comes through the HTTP client's worker threads: let it in
        // while the game clock barely moves.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (controller && controller->Icon->Apps.size() < 3 && std::chrono::steady_clock::now() < until) {
            w.Step(1e-4f);
            std::this_thread::yield();
        }
        // What the session puts up over the cabin at the start is not what this test is about.
        if (controller)
            for (auto kind : {InHouse_AD::InHouse::AppOpen, InHouse_AD::InHouse::InhouseAd, InHouse_AD::InHouse::Banner})
                controller->HideInHouseAD(kind);
    }

    void OpenShop() {
        Corvale::GameCanvas::Instance->Show_Panel_SellerShop();
        w.RunFor(1);  // the entry's placement in the list takes under half a second
    }
    // An object under the interface panels, shown or not; the test stops where one is missing.
    engine::GameObject& Find(const std::string& path) {
        const std::string under = path.substr(path.find('/') + 1);
        engine::Transform* t = w.Find("HUDPanels")->transform().Find(under);
        if (!t) {
            ADD_FAILURE() << path << " is missing";
            throw std::runtime_error(path + " is missing");
        }
        return t->gameObject();
    }
    engine::Rect ScreenRect(const std::string& path) { return engine::RectTransform::Of(Find(path)).GetScreenRect(); }
    engine::ScrollRect& Scroll() { return *Find("HUDPanels/ShopPanel/Decorations").GetComponent<engine::ScrollRect>(); }
    void Tap(engine::Vector2 at) {
        engine::UISystem::Of(w).TouchDown(0, at);
        w.Step();
        engine::UISystem::Of(w).TouchUp(0);
        w.Step();
    }
    void Wheel(engine::Vector2 at, float notches) {
        engine::InputSystem::Of(w).QueuePointerPosition(at);
        engine::InputSystem::Of(w).QueueScroll(notches);
        w.Step();
    }
    // Whether a tap at the element's centre reaches it (not clipped away, not covered).
    bool Reachable(const std::string& path) {
        engine::GameObject* hit = engine::UISystem::Of(w).Raycast(ScreenRect(path).center());
        for (engine::Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
            if (&t->gameObject() == w.Find(path)) return true;
        return false;
    }

    engine::RecordingUrlOpener* opened = nullptr;
    InHouseAdsController* controller = nullptr;
};

TEST_F(ShopInHouseEntry, TheDecorationsListShowsACatalogueAppWhoseButtonOpensItsStorePage) {
    ASSERT_NE(controller, nullptr);
    ASSERT_EQ(controller->Icon->Apps.size(), 3u);
    OpenShop();
    engine::GameObject& entry = Find(kEntry);
    ASSERT_TRUE(entry.activeInHierarchy());
    EXPECT_EQ(entry.transform().parent(), &Find(kList).transform());
    EXPECT_EQ(entry.transform().GetSiblingIndex(), 1);  // after the shop's rows
    EXPECT_EQ(Find(std::string(kList) + "/Rows").transform().children().size(), 4u);

    auto* ad = entry.GetComponent<InHouse_AD>();
    ASSERT_NE(ad->Ad, nullptr);
    const std::shared_ptr<AppItem> shown = ad->Ad;
    EXPECT_TRUE(std::any_of(controller->Icon->Apps.begin(), controller->Icon->Apps.end(),
                            [&](const auto& app) { return app == shown; }));
    EXPECT_TRUE(ad->PromoWindow->activeSelf());
    EXPECT_EQ(ad->AppName->text, Upper(shown->AppTitle));
    EXPECT_EQ(ad->AppDescription->text, Upper(shown->AppDescription));
    ASSERT_NE(ad->PromoImage->sprite, nullptr);
    EXPECT_EQ(ad->PromoImage->sprite, shown->AdImage.front());

    // A tap on its button, as the player gives it: the click, the store page, then the next
    // app at once.
    const std::string play = std::string(kEntry) + "/Promo/Play";
    ASSERT_TRUE(Reachable(play));
    auto* clicks = w.Find("GameManager")->GetComponent<engine::AudioSource>();
    const int clicksBefore = clicks->oneShotCount();
    Tap(ScreenRect(play).center());
    EXPECT_EQ(clicks->oneShotCount(), clicksBefore + 1);
    ASSERT_EQ(opened->opened.size(), 1u);
    EXPECT_EQ(opened->opened[0], StorePageUrl(shown->Id));
    EXPECT_NE(opened->opened[0].find("/store/apps/details?id=" + PercentEncode(shown->Id)), std::string::npos);
    ASSERT_NE(ad->Ad, nullptr);
    EXPECT_NE(ad->Ad, shown);

    // The posters' tab has its own entry.
    Tap(ScreenRect("HUDPanels/ShopPanel/TabPosters").center());
    w.RunFor(1);
    const std::string posters = "HUDPanels/ShopPanel/Posters/Viewport/List";
    ASSERT_TRUE(Find(posters).activeInHierarchy());
    EXPECT_FALSE(Find("HUDPanels/ShopPanel/Decorations").activeSelf());
    EXPECT_EQ(Find(posters + "/Rows").transform().children().size(), 2u);
    engine::GameObject& other = Find(posters + "/InHouseEntry");
    EXPECT_EQ(other.transform().parent(), &Find(posters).transform());
    EXPECT_NE(other.GetComponent<InHouse_AD>()->Ad, nullptr);
}

TEST_F(ShopInHouseEntry, TheListsScrollWhenTheyHoldMoreThanFitsAndTheRowsComeBackOnReopening) {
    OpenShop();
    // Five rows more than the palm's shop carries: the list no longer fits its view.
    engine::GameObject& rows = Find(std::string(kList) + "/Rows");
    for (int i = 0; i < 5; ++i) engine::Instantiate(Find("HUDPanels/ShopPanel/RowTemplate"), &rows.transform())->SetActive(true);
    w.Step();
    engine::ScrollRect& scroll = Scroll();
    EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 1.0f);
    const std::string play = std::string(kEntry) + "/Promo/Play";
    EXPECT_FALSE(Reachable(play));  // below the view: clipped, not hit
    const engine::Vector2 overList = ScreenRect("HUDPanels/ShopPanel/Decorations").center();

    Wheel(overList, -1);
    const float afterOneNotch = scroll.verticalNormalizedPosition();
    EXPECT_LT(afterOneNotch, 1.0f);
    EXPECT_GT(afterOneNotch, 0.0f);
    Wheel(overList, -40);
    EXPECT_NEAR(scroll.verticalNormalizedPosition(), 0.0f, 1e-4f);
    EXPECT_TRUE(Reachable(play));  // the list's end is in view

    // A drag downwards over the rows takes the list back to its top, and clicks nothing.
    auto& ui = engine::UISystem::Of(w);
    ui.TouchDown(0, overList);
    w.Step();
    for (int step = 1; step <= 10; ++step) {
        ui.TouchMove(0, overList - engine::Vector2{0, 150.0f * static_cast<float>(step)});
        w.Step();
    }
    ui.TouchUp(0);
    w.Step();
    EXPECT_NEAR(scroll.verticalNormalizedPosition(), 1.0f, 1e-4f);
    EXPECT_TRUE(opened->opened.empty());

    // Closing and opening the shop rebuilds its rows; the entry stays in the list.
    Corvale::GameCanvas::Instance->Hide_Panel_SellerShop();
    Find("HUDPanels/ShopPanel").SetActive(false);
    w.Step();
    OpenShop();
    EXPECT_EQ(Find(std::string(kList) + "/Rows").transform().children().size(), 4u);
    EXPECT_EQ(Find(kEntry).transform().parent(), &Find(kList).transform());
    EXPECT_NE(Corvale::InventoryManager::Instance->FindRow("Potted Palm"), nullptr);
}

}  // namespace
}  // namespace gametest
