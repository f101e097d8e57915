// The screen's safe area: root canvases, their scalers and screen cameras keep out of a
// reserved strip; canvases and cameras that opt out, and target textures, do not.
#include "engine/render/camera.h"
#include "engine/render/safe_area.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;
using namespace uitest;

namespace {

class SafeAreaLayout : public UIFixture {};

TEST_F(SafeAreaLayout, CanvasesAndCamerasKeepOutOfTheReservedStrips) {
    GameObject* bottomLeft = Element("BottomLeft", {10, 0, 100, 50});
    auto& top = RectTransform::Of(*w.CreateGameObject("Top", &canvasObject->transform()));
    top.anchorMin = top.anchorMax = top.pivot = {0.5f, 1};
    top.sizeDelta = {200, 40};
    auto* scaled = canvasObject->AddComponent<CanvasScaler>();
    scaled->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaled->referenceResolution = {800, 500};
    scaled->matchWidthOrHeight = 1;
    Camera* view = w.CreateGameObject("View")->AddComponent<Camera>();
    view->rect = {0, 0, 1, 0.5f};

    SafeArea::Of(w).Reserve(60, 40);
    // The canvas spans 800 x 500 from y 60: its scaler matches that height, so one unit is a pixel.
    Rect r = bottomLeft->GetComponent<RectTransform>()->GetScreenRect();
    EXPECT_FLOAT_EQ(r.x, 10);
    EXPECT_FLOAT_EQ(r.y, 60);
    EXPECT_FLOAT_EQ(top.GetScreenRect().yMax(), 560);
    Rect p = view->pixelRect();
    EXPECT_FLOAT_EQ(p.y, 60);
    EXPECT_FLOAT_EQ(p.height, 250);
    EXPECT_FLOAT_EQ(view->ViewportToScreenPoint({0.5f, 0.5f, 0}).y, 185);

    canvas->safeArea = false;
    view->safeArea = false;
    EXPECT_FLOAT_EQ(bottomLeft->GetComponent<RectTransform>()->GetScreenRect().y, 0);
    EXPECT_FLOAT_EQ(view->pixelRect().height, 300);

    // Strips that would leave too little of the screen are not honoured.
    canvas->safeArea = view->safeArea = true;
    SafeArea::Of(w).Reserve(300, 200);
    EXPECT_FLOAT_EQ(view->pixelRect().y, 0);
    SafeArea::Of(w).Reserve(-5, 0);
    EXPECT_FLOAT_EQ(SafeArea::Of(w).bottom(), 0);
}

}  // namespace
