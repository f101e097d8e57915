/*
 * Arranges the active children of an object in a row, a column or a grid by writing their anchors,
 * sizes and positions. Each LayoutNow reads its own rectangle, collects the children, places them
 * through PlaceTopLeft and, with fitContent, resizes itself last. Resizing last does not disturb
 * the children, as they are pinned to the top-left corner.
 */
#include "engine/ui/layout_group.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/rect_transform.h"

namespace engine {

void RectOffset::BindRecord(RecordBinder<RectOffset>& b) {
    b.Field("left", &RectOffset::left);
    b.Field("right", &RectOffset::right);
    b.Field("top", &RectOffset::top);
    b.Field("bottom", &RectOffset::bottom);
}

void LayoutGroup::Bind(Binder<LayoutGroup>& b) {
    b.Field("padding", &LayoutGroup::padding);
    b.Field("fitContent", &LayoutGroup::fitContent);
}

void HorizontalOrVerticalLayoutGroup::Bind(Binder<HorizontalOrVerticalLayoutGroup>& b) {
    b.Inherit<LayoutGroup>();
    b.Field("spacing", &HorizontalOrVerticalLayoutGroup::spacing);
    b.Field("childForceExpand", &HorizontalOrVerticalLayoutGroup::childForceExpand);
}

void GridLayoutGroup::Bind(Binder<GridLayoutGroup>& b) {
    b.Inherit<LayoutGroup>();
    b.Field("cellSize", &GridLayoutGroup::cellSize);
    b.Field("spacing", &GridLayoutGroup::spacing);
    b.Field("constraintCount", &GridLayoutGroup::constraintCount);
}

namespace {
// Keeps sibling order and skips inactive children and those without a RectTransform, so a hidden
// child leaves no gap.
std::vector<RectTransform*> LaidOutChildren(GameObject& go) {
    std::vector<RectTransform*> out;
    for (Transform* t : go.transform().children())
        if (t->gameObject().activeSelf())
            if (auto* rt = t->gameObject().GetComponent<RectTransform>()) out.push_back(rt);
    return out;
}
// Places a child by its top-left corner, in the parent's units measured from the parent's
// top-left corner (y down).
void PlaceTopLeft(RectTransform& c, float x, float yDown, float w, float h) {
    // With both anchors on one point, sizeDelta is the child's full size and no longer depends on
    // the parent's.
    c.anchorMin = c.anchorMax = {0, 1};
    c.sizeDelta = {w, h};
    // The position is that of the pivot, with y up. A 100x40 child with a centred pivot at x 10,
    // yDown 20 gets (60, -40).
    c.anchoredPosition = {x + w * c.pivot.x, -(yDown + h * (1 - c.pivot.y))};
}
}  // namespace

void HorizontalOrVerticalLayoutGroup::LayoutNow() {
    RectTransform& self = RectTransform::Of(gameObject());
    Rect r = self.rect();
    std::vector<RectTransform*> kids = LaidOutChildren(gameObject());
    float cursor = vertical_ ? padding.top : padding.left;
    for (size_t i = 0; i < kids.size(); ++i) {
        RectTransform& c = *kids[i];
        // Read before placing, since PlaceTopLeft replaces the anchors that a stretched child's
        // size depends on.
        Rect cr = c.rect();
        if (vertical_) {
            // Expansion works across the layout direction only; along it the child keeps its own
            // size.
            float w = childForceExpand ? r.width - padding.left - padding.right : cr.width;
            PlaceTopLeft(c, padding.left, cursor, w, cr.height);
            cursor += cr.height;
        } else {
            float h = childForceExpand ? r.height - padding.top - padding.bottom : cr.height;
            PlaceTopLeft(c, cursor, padding.top, cr.width, h);
            cursor += cr.width;
        }
        // Spacing goes only between children. With top padding 10, heights 30 and 30 and spacing
        // 5, the tops are 10 and 45 and the cursor ends at 75; bottom padding 10 then fits the
        // height to 85.
        if (i + 1 < kids.size()) cursor += spacing;
    }
    if (fitContent) {
        if (vertical_)
            self.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, cursor + padding.bottom);
        else
            self.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, cursor + padding.right);
    }
}

void GridLayoutGroup::LayoutNow() {
    RectTransform& self = RectTransform::Of(gameObject());
    Rect r = self.rect();
    std::vector<RectTransform*> kids = LaidOutChildren(gameObject());
    int cols = constraintCount;
    if (cols <= 0) {
        // One extra spacing is added because n cells need only n - 1 gaps. Width 340, paddings of
        // 10, cells of 100 and spacing 10 give 330 / 110 = 3 columns.
        float avail = r.width - padding.left - padding.right + spacing.x;
        float step = cellSize.x + spacing.x;
        // At least one column, since the loop below divides by cols.
        cols = step > 0 ? std::max(1, static_cast<int>(std::floor(avail / step))) : 1;
    }
    for (size_t i = 0; i < kids.size(); ++i) {
        // Fills row by row: with 3 columns, child 4 lands in column 1 of row 1, both counted from
        // 0.
        int col = static_cast<int>(i) % cols, row = static_cast<int>(i) / cols;
        PlaceTopLeft(*kids[i], padding.left + static_cast<float>(col) * (cellSize.x + spacing.x),
                     padding.top + static_cast<float>(row) * (cellSize.y + spacing.y), cellSize.x, cellSize.y);
    }
    if (fitContent) {
        // Rounds up so a part-filled row counts: 7 children in 3 columns need (7 + 2) / 3 = 3
        // rows.
        int rows = kids.empty() ? 0 : (static_cast<int>(kids.size()) + cols - 1) / cols;
        // Only the height is fitted, as the width may decide the column count. With no children
        // the paddings alone remain.
        float h = padding.top + padding.bottom + static_cast<float>(rows) * cellSize.y +
                  static_cast<float>(std::max(0, rows - 1)) * spacing.y;
        self.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, h);
    }
}

}  // namespace engine
