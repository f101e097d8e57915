// What the interface hands the renderer: group opacity, state tints, fills, the outline
// effect, clipping, and the immediate GUI pass with its rotation.
#include <cmath>

#include "engine/render/render_system.h"
#include "engine/ui/gui.h"
#include "engine/ui/mask.h"
#include "engine/ui/register_types.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_outline.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;
using namespace uitest;

namespace {

class Drawing : public UIFixture {
protected:
    OverlayDrawList Draw() {
        OverlayDrawList list;
        UISystem::Of(w).BuildDrawList(list);
        return list;
    }
};

TEST_F(Drawing, NestedGroupsMultiplyOpacityUnlessIgnoringParents) {
    GameObject* panel = Element("Panel", {0, 0, 400, 300});
    Image* panelImage = panel->GetComponent<Image>();
    ASSERT_NE(panelImage, nullptr);
    panelImage->color = {1, 0, 0, 0.8f};
    auto* panelGroup = panel->AddComponent<CanvasGroup>();
    panelGroup->alpha = 0.5f;
    GameObject* inner = Element("Inner", {0, 0, 100, 100}, panel);
    inner->AddComponent<CanvasGroup>()->alpha = 0.5f;
    GameObject* loner = Element("Loner", {0, 0, 50, 50}, inner);
    auto* own = loner->AddComponent<CanvasGroup>();
    own->ignoreParentGroups = true;
    own->alpha = 0.9f;
    OverlayDrawList l = Draw();
    ASSERT_EQ(l.commands.size(), 3u);
    EXPECT_FLOAT_EQ(l.commands[0].color.a, 0.4f);
    EXPECT_FLOAT_EQ(l.commands[1].color.a, 0.25f);
    EXPECT_FLOAT_EQ(l.commands[2].color.a, 0.9f);
    EXPECT_FLOAT_EQ(CanvasGroup::Combined(*loner).alpha, 0.9f);
    // Overlay rectangles are y-down: a bottom-left 50 px square sits at y = 600 - 50.
    EXPECT_EQ(l.commands[2].rect, (Rect{0, 550, 50, 50}));
    // A group at opacity 0 draws nothing at all.
    panelGroup->alpha = 0;
    EXPECT_EQ(Draw().commands.size(), 1u);  // only the loner
}

// Two groups on one object, one of them ignoring its parents: whatever their component order,
// both count and nothing above them does, for drawing, hit testing and interactability alike.
TEST_F(Drawing, AGroupIgnoringItsParentsStartsANewScopeForItsWholeObject) {
    for (bool ignoringFirst : {false, true}) {
        SCOPED_TRACE(ignoringFirst ? "ignoring group first" : "ignoring group second");
        GameObject* panel = Element("Panel", {0, 0, 400, 300});
        auto* outer = panel->AddComponent<CanvasGroup>();
        outer->alpha = 0.5f;
        outer->blocksRaycasts = false;
        outer->interactable = false;
        int clicks = 0;
        Button* button = MakeButton("Button", {0, 0, 100, 100}, &clicks, panel);
        GameObject* go = &button->gameObject();
        auto* ignoring = go->AddComponent<CanvasGroup>();
        auto* plain = go->AddComponent<CanvasGroup>();
        if (ignoringFirst) std::swap(ignoring, plain);
        ignoring->ignoreParentGroups = true;
        ignoring->alpha = 0.8f;
        plain->alpha = 0.5f;

        OverlayDrawList l = Draw();
        ASSERT_EQ(l.commands.size(), 2u);
        EXPECT_FLOAT_EQ(l.commands[1].color.a, 0.4f);
        EXPECT_FLOAT_EQ(CanvasGroup::Combined(*go).alpha, 0.4f);
        EXPECT_TRUE(CanvasGroup::Combined(*go).blocksRaycasts);
        EXPECT_TRUE(button->IsInteractable());
        EXPECT_EQ(UISystem::Of(w).Raycast({50, 50}), go);

        plain->interactable = false;
        plain->blocksRaycasts = false;
        EXPECT_FALSE(button->IsInteractable()) << "a group beside the ignoring one still counts";
        EXPECT_EQ(UISystem::Of(w).Raycast({50, 50}), nullptr);
        w.DestroyImmediate(panel);
    }
}

TEST_F(Drawing, FilledImagesTintsAndTheOutlineEffect) {
    GameObject* bar = Element("Bar", {0, 0, 100, 10});
    auto* img = bar->GetComponent<Image>();
    img->type = Image::Type::Filled;
    img->fillMethod = Image::FillMethod::Horizontal;
    img->fillAmount = 1.7f;
    EXPECT_FLOAT_EQ(Draw().commands[0].fillAmount, 1.0f);
    EXPECT_EQ(Draw().commands[0].fill, OverlayFill::Horizontal);
    img->fillAmount = 0;
    EXPECT_TRUE(Draw().commands.empty());
    img->fillAmount = 0.3f;

    auto* b = bar->AddComponent<Button>();
    b->interactable = false;
    EXPECT_EQ(Draw().commands[0].color, b->colors.disabledColor);
    b->interactable = true;

    auto* outline = bar->AddComponent<UIOutline>();
    outline->effectColor = {0, 0, 0, 1};
    outline->effectDistance = {2, -2};
    OverlayDrawList l = Draw();
    ASSERT_EQ(l.commands.size(), 5u);
    EXPECT_EQ(l.commands[4].color, Color::white());  // the graphic itself, on top
    EXPECT_EQ(l.commands[0].color, Color::black());
    EXPECT_EQ(l.commands[0].rect, (Rect{2, 592, 100, 10}));  // shifted right and down
    outline->SetEnabled(false);
    EXPECT_EQ(Draw().commands.size(), 1u);
}

TEST_F(Drawing, MasksClipTheirChildrenAndTextsCarryTheirStrings) {
    GameObject* view = Element("View", {100, 100, 100, 100});
    view->AddComponent<Mask>()->showMaskGraphic = false;
    GameObject* label = w.CreateGameObject("Label", &view->transform());
    RectTransform::Of(*label).Stretch();
    auto* t = label->AddComponent<Text>();
    t->SetText("DAY 3");
    OverlayDrawList l = Draw();
    ASSERT_EQ(l.commands.size(), 1u);  // the mask's own image is hidden
    EXPECT_EQ(l.commands[0].kind, OverlayKind::Text);
    EXPECT_EQ(l.commands[0].text, "DAY 3");
    EXPECT_TRUE(l.commands[0].clip);
    EXPECT_EQ(l.commands[0].clipRect, (Rect{100, 400, 100, 100}));
}

TEST_F(Drawing, TextsAreSetAndCalledByName) {
    RegisterUITypes();
    GameObject* go = w.CreateGameObject("T", &canvasObject->transform());
    Component* c = go->AddComponentByName("Text");
    ASSERT_NE(dynamic_cast<Text*>(c), nullptr);
    std::string err;
    ASSERT_TRUE(SetField(*c, "text", "Boarding", err)) << err;
    ASSERT_TRUE(SetField(*c, "alignment", "MiddleCenter", err)) << err;
    Text* text = go->GetComponent<Text>();
    ASSERT_EQ(text, c);
    EXPECT_EQ(text->text, "Boarding");
    EXPECT_EQ(text->alignment, TextAnchor::MiddleCenter);
    EXPECT_TRUE(CallMethod(*go, "SetText", {"Landed"}).called());
    EXPECT_EQ(text->text, "Landed");
    for (const char* n : {"RectTransform", "Canvas", "CanvasGroup", "Image", "RawImage", "Text", "Button", "Slider",
                          "Toggle", "ScrollRect", "UIOutline", "Mask", "VerticalLayoutGroup", "TouchJoystick",
                          "TouchLookArea", "TouchButton"})
        EXPECT_NE(TypeRegistry::Get().Find(n), nullptr) << n;
}

// Draws an arrow turned around a point from OnGUI, as a HUD pointer would.
class ArrowDrawer : public Component {
public:
    std::shared_ptr<Texture2D> arrow = std::make_shared<Texture2D>("Arrow", 8, 4);
    float angle = 90;
    int passes = 0;
    void OnGUI() override {
        if (!GUI::inRepaint()) return;
        ++passes;
        GUIUtility::RotateAroundPivot(angle, {100, 100});
        GUI::DrawTexture({85, 85, 30, 30}, arrow);
        GUIUtility::RotateAroundPivot(-angle, {100, 100});
        GUI::DrawTexture({0, 0, 10, 10}, nullptr);  // no texture: nothing
    }
};

TEST_F(Drawing, GuiPassRecordsRotatedTextures) {
    auto* d = w.CreateGameObject("Pointer")->AddComponent<ArrowDrawer>();
    w.Step();
    w.Step();
    EXPECT_EQ(d->passes, 2);
    const OverlayDrawList& gui = GUI::drawList();
    ASSERT_EQ(gui.commands.size(), 1u);  // this frame's only
    const OverlayCommand& c = gui.commands[0];
    EXPECT_EQ(c.texture, d->arrow);
    // 90 degrees: the right-hand side of the square turns to face down the screen (y grows
    // downwards in GUI space), and the pivot stays put.
    Vector3 right = c.transform.MultiplyPoint3x4({115, 100, 0});
    EXPECT_NEAR(right.x, 100, 1e-4f);
    EXPECT_NEAR(right.y, 115, 1e-4f);
    Vector3 pivot = c.transform.MultiplyPoint3x4({100, 100, 0});
    EXPECT_NEAR(pivot.x, 100, 1e-4f);
    EXPECT_NEAR(pivot.y, 100, 1e-4f);
    Vector3 back = GUI::matrix().MultiplyPoint3x4({115, 100, 0});  // rotated back
    EXPECT_NEAR(back.x, 115, 1e-3f);
    EXPECT_NEAR(back.y, 100, 1e-3f);
    // Outside the pass, GUI calls draw nothing.
    GUI::DrawTexture({0, 0, 10, 10}, d->arrow);
    w.Step();
    EXPECT_EQ(GUI::drawList().commands.size(), 1u);
}

// A canvas placed in the world keeps its own size (laid out at a fixed pixels-per-unit, so
// its mapping leads back to its own units) and never takes the screen pointer's press.
TEST_F(Drawing, WorldCanvasKeepsItsSizeAndTakesNoPointer) {
    canvas->renderMode = RenderMode::WorldSpace;
    RectTransform& root = RectTransform::Of(*canvasObject);
    root.sizeDelta = {1.6f, 0.9f};
    GameObject* board = Element("Board", {0, 0, 0.8f, 0.3f});
    const float s = Canvas::kWorldPixelsPerUnit;
    EXPECT_EQ(root.rect(), (Rect{-0.8f, -0.45f, 1.6f, 0.9f}));
    EXPECT_EQ(root.GetScreenRect(), (Rect{0, 0, 1.6f * s, 0.9f * s}));
    // The child sits at the board's lower-left corner, in the board's own units.
    const Rect child = RectTransform::Of(*board).GetScreenRect();
    EXPECT_NEAR(child.width, 0.8f * s, 1e-3f);
    EXPECT_NEAR(child.height, 0.3f * s, 1e-3f);
    const RectTransform::Mapping m = root.ScreenMapping();
    EXPECT_NEAR((child.x - m.offset.x) / m.scale.x, -0.8f, 1e-4f);
    EXPECT_EQ(UISystem::Of(w).Raycast(child.center()), nullptr);
    EXPECT_EQ(Draw().commands.size(), 1u);  // still drawn (by the renderer, in the world)

    canvas->renderMode = RenderMode::ScreenSpaceOverlay;
    EXPECT_EQ(UISystem::Of(w).Raycast(RectTransform::Of(*board).GetScreenRect().center()), board);
}

TEST_F(Drawing, RendererGetsCanvasesThenGui) {
    auto backend = std::make_shared<RecordingBackend>();
    w.System<RenderSystem>().SetBackend(backend);
    Element("Panel", {0, 0, 10, 10});
    w.CreateGameObject("Pointer")->AddComponent<ArrowDrawer>();
    w.Step();
    ASSERT_EQ(backend->overlay.commands.size(), 2u);
    EXPECT_NE(backend->overlay.commands[0].source, nullptr);  // the canvas image
    EXPECT_EQ(backend->overlay.commands[1].source, nullptr);  // the GUI arrow
}

}  // namespace
