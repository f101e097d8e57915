// Rectangles from anchors, pivots, sizes and positions; canvas scaling; layout groups.
#include "engine/ui/layout_group.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;
using namespace uitest;

namespace {

// The expected rectangles count in screen pixels with y growing upwards from the bottom-left
// corner. Unless a test resizes the screen, the numbers assume a canvas of 800 by 600 at scale 1.
class Layout : public UIFixture {};

// A rectangle's size is the anchor span times the parent's size plus sizeDelta, and
// anchoredPosition moves the pivot from its anchor point. For "offset pivot" the pivot lands at
// (100, 100), so the lower-left corner is 100 - 0.25 * 100 = 75 and 100 - 0.75 * 100 = 25. For
// "stretched with margins" the width is 800 - 20 = 780, centred, which leaves 10 on each side.
TEST_F(Layout, RectsFromAnchorsPivotAndOffsets) {
    struct Case {
        const char* what;
        Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
        Rect screen;
    } cases[] = {
        {"centred box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {350, 275, 100, 50}},
        {"top-right corner, pivot top-right", {1, 1}, {1, 1}, {1, 1}, {80, 40}, {-10, -10}, {710, 550, 80, 40}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -40}, {0, 0}, {10, 20, 780, 560}},
        {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 60}, {0, 5}, {0, 5, 800, 60}},
        {"offset pivot", {0, 0}, {0, 0}, {0.25f, 0.75f}, {100, 100}, {100, 100}, {75, 25, 100, 100}},
    };
    for (const Case& c : cases) {
        GameObject* go = w.CreateGameObject(c.what, &canvasObject->transform());
        auto& rt = RectTransform::Of(*go);
        rt.anchorMin = c.anchorMin;
        rt.anchorMax = c.anchorMax;
        rt.pivot = c.pivot;
        rt.sizeDelta = c.sizeDelta;
        rt.anchoredPosition = c.anchoredPosition;
        EXPECT_EQ(rt.GetScreenRect(), c.screen) << c.what;
    }
}

TEST_F(Layout, NestedScaledAndMovedElements) {
    GameObject* panel = Element("Panel", {100, 100, 400, 200});
    panel->transform().SetLocalScale({0.5f, 0.5f, 1});  // around its pivot, the bottom left
    GameObject* child = Element("Child", {0, 0, 0, 0}, panel);
    auto& rt = RectTransform::Of(*child);
    // These anchors span the upper-right quarter of the panel, 200 by 100 of its units. At half
    // scale that is 100 by 50 pixels, starting at 100 + 200 * 0.5 = 200 and 100 + 100 * 0.5 = 150.
    rt.anchorMin = {0.5f, 0.5f};
    rt.anchorMax = {1, 1};
    rt.sizeDelta = {0, 0};
    EXPECT_EQ(rt.GetScreenRect(), (Rect{200, 150, 100, 50}));
    EXPECT_EQ(rt.position(), (Vector3{200, 150, 0}));
    rt.SetPosition({260, 170, 0});  // 60 px right = 120 of the panel's units
    EXPECT_EQ(rt.anchoredPosition, (Vector2{120, 40}));
    EXPECT_EQ(rt.GetScreenRect().position(), (Vector2{260, 170}));

    // Setting one corner must leave the other alone, so both offsets are read back only after both
    // have been set.
    rt.SetOffsetMin({10, 10});
    rt.SetOffsetMax({-10, 0});
    EXPECT_EQ(rt.offsetMin(), (Vector2{10, 10}));
    EXPECT_EQ(rt.offsetMax(), (Vector2{-10, 0}));
}

TEST_F(Layout, CanvasScalerMatchesWidthOrHeight) {
    auto* scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {400, 300};
    Screen::SetSize(1600, 600);  // 4x wider, 2x taller
    // matchWidthOrHeight is still at its default here, which has to follow the width: 1600 / 400 =
    // 4. At 1 it follows the height instead: 600 / 300 = 2.
    EXPECT_FLOAT_EQ(canvas->EffectiveScale(), 4.0f);
    scaler->matchWidthOrHeight = 1;
    EXPECT_FLOAT_EQ(canvas->EffectiveScale(), 2.0f);
    // Halfway between the two, the ratios blend as sqrt(4 * 2), about 2.83, and not as their
    // average of 3.
    scaler->matchWidthOrHeight = 0.5f;
    EXPECT_NEAR(canvas->EffectiveScale(), 2.828427f, 1e-4f);  // geometric mean
    // A full-canvas element still covers the screen; a fixed one scales.
    scaler->matchWidthOrHeight = 1;
    GameObject* full = w.CreateGameObject("Full", &canvasObject->transform());
    RectTransform::Of(*full).Stretch();
    EXPECT_EQ(RectTransform::Of(*full).GetScreenRect(), (Rect{0, 0, 1600, 600}));
    GameObject* box = Element("Box", {10, 10, 50, 50});
    EXPECT_EQ(RectTransform::Of(*box).GetScreenRect(), (Rect{20, 20, 100, 100}));
}

TEST_F(Layout, VerticalGroupStacksRowsAndFitsContent) {
    GameObject* list = Element("List", {0, 0, 300, 0});
    auto& lrt = RectTransform::Of(*list);
    // With the pivot on the top edge, the height fitted later grows downwards and the first row
    // stays near y = 600.
    lrt.anchorMin = lrt.anchorMax = lrt.pivot = {0, 1};  // hangs from the top-left corner
    lrt.anchoredPosition = {0, 0};
    auto* group = list->AddComponent<VerticalLayoutGroup>();
    group->spacing = 10;
    // The first two values are the horizontal padding and the last two the vertical: rows become
    // 300 - 5 - 5 = 290 wide, and the first one starts 20 below the top.
    group->padding = {5, 5, 20, 20};
    group->fitContent = true;
    std::vector<GameObject*> rows;
    for (int i = 0; i < 3; ++i) rows.push_back(Element("Row" + std::to_string(i), {0, 0, 50, 40}, list));
    rows[1]->SetActive(false);  // inactive rows take no room
    UISystem::Of(w).LayoutNow();
    EXPECT_EQ(RectTransform::Of(*rows[0]).GetScreenRect(), (Rect{5, 600 - 20 - 40, 290, 40}));
    // Only one gap of 10 separates rows 0 and 2, so the hidden row costs neither its height nor
    // its spacing.
    EXPECT_EQ(RectTransform::Of(*rows[2]).GetScreenRect(), (Rect{5, 600 - 20 - 40 - 10 - 40, 290, 40}));
    EXPECT_FLOAT_EQ(lrt.GetScreenRect().height, 20 + 40 + 10 + 40 + 20);

    auto* grid = Element("Grid", {0, 0, 250, 100})->AddComponent<GridLayoutGroup>();
    // Two columns need 100 + 10 + 100 = 210 of the 250 available, while a third would need 320.
    // The third cell therefore wraps to y = 100 - 50 - 10 - 50 = -10, below the grid's own
    // rectangle, because the grid is not resized to hold it.
    grid->cellSize = {100, 50};
    grid->spacing = {10, 10};
    std::vector<GameObject*> cells;
    for (int i = 0; i < 3; ++i) cells.push_back(Element("Cell", {0, 0, 1, 1}, &grid->gameObject()));
    UISystem::Of(w).LayoutNow();
    EXPECT_EQ(RectTransform::Of(*cells[1]).GetScreenRect(), (Rect{110, 50, 100, 50}));  // two columns fit
    EXPECT_EQ(RectTransform::Of(*cells[2]).GetScreenRect(), (Rect{0, -10, 100, 50}));
}

// Groups run only when something they read changed; every such change must still show, and a
// group nested in another is sized before its parent places it.
TEST_F(Layout, GroupsFollowEveryChangeOfWhatTheyRead) {
    GameObject* outer = Element("Outer", {0, 0, 400, 600});
    auto* column = outer->AddComponent<VerticalLayoutGroup>();
    GameObject* header = Element("Header", {0, 0, 10, 30}, outer);
    GameObject* inner = Element("Inner", {0, 0, 10, 0}, outer);
    auto* rows = inner->AddComponent<VerticalLayoutGroup>();
    rows->fitContent = true;
    std::vector<GameObject*> row;
    for (int i = 0; i < 3; ++i) row.push_back(Element("Row", {0, 0, 10, 20}, inner));
    GameObject* footer = Element("Footer", {0, 0, 10, 10}, outer);
    UISystem& ui = UISystem::Of(w);
    auto top = [](GameObject* go) { return RectTransform::Of(*go).GetScreenRect().yMax(); };
    auto rect = [](GameObject* go) { return RectTransform::Of(*go).GetScreenRect(); };
    ui.LayoutNow();
    EXPECT_EQ(rect(inner), (Rect{0, 600 - 30 - 60, 400, 60})) << "sized by its rows before being placed";
    EXPECT_FLOAT_EQ(top(footer), 600 - 30 - 60);

    // The new height is written straight to the row, with no call on either group. It has to pass
    // through both levels: the rows now sum to 20 + 50 + 20 = 90, which pushes the footer down by
    // 30.
    RectTransform::Of(*row[1]).sizeDelta.y = 50;  // a row grows
    ui.LayoutNow();
    EXPECT_FLOAT_EQ(rect(inner).height, 90);
    EXPECT_FLOAT_EQ(top(footer), 600 - 30 - 90);

    // The column owns the placement of its children, so the next layout overwrites this position.
    RectTransform::Of(*header).anchoredPosition = {77, 5};  // code moves a placed element
    ui.LayoutNow();
    EXPECT_EQ(rect(header), (Rect{0, 570, 400, 30}));

    row[0]->SetActive(false);  // a row leaves
    ui.LayoutNow();
    EXPECT_FLOAT_EQ(rect(inner).height, 70);
    // Row 1 moves up into the place of the hidden row, flush with the top of the inner group.
    EXPECT_FLOAT_EQ(top(row[1]), 600 - 30);

    // The screen height stays at 600, so the vertical sums below still hold.
    Screen::SetSize(1000, 600);  // the canvas widens: the stretched column follows
    RectTransform::Of(*outer).sizeDelta.x = 500;
    ui.LayoutNow();
    EXPECT_FLOAT_EQ(rect(inner).width, 500);
    ui.LayoutNow();  // inner groups run first, so a width handed down reaches them next time
    EXPECT_FLOAT_EQ(rect(row[2]).width, 500);

    column->spacing = 5;  // a setting
    ui.LayoutNow();
    EXPECT_FLOAT_EQ(top(inner), 600 - 30 - 5);

    column->SetEnabled(false);  // a switched-off group leaves its children where they are
    RectTransform::Of(*header).anchoredPosition = {1, 2};
    ui.LayoutNow();
    // The position written by hand survives only while the group is off. Switching it back on must
    // place the header again at the column's current width of 500.
    EXPECT_EQ(RectTransform::Of(*header).anchoredPosition, (Vector2{1, 2}));
    column->SetEnabled(true);
    ui.LayoutNow();
    EXPECT_EQ(rect(header), (Rect{0, 570, 500, 30}));

    outer->SetActive(false);  // under an inactive object: not laid out
    // This row and its own group are still active themselves; only the outermost object is
    // switched off, and that alone must stop the nested group from moving the row.
    RectTransform::Of(*row[2]).anchoredPosition = {3, 4};
    ui.LayoutNow();
    EXPECT_EQ(RectTransform::Of(*row[2]).anchoredPosition, (Vector2{3, 4}));
}

}  // namespace
