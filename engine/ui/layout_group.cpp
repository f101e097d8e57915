/*
 * Places child elements by writing their anchors, sizes and positions, and skips the work while
 * the inputs are unchanged. LayoutIfChanged hashes the group's size, settings and children, runs
 * the subclass's LayoutNow on a difference, then hashes again. Both steps fetch the children
 * through LaidOutChildren, which refills one shared vector. A group that fits its content sets its
 * own size last, once the children are placed.
 */
#include "engine/ui/layout_group.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <cstring>

#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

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

void LayoutGroup::OnEnable() { UISystem::Of(world()).Add(this); }

void LayoutGroup::OnDisable() {
    // With no interface system in the world there is no list to leave, hence the null test.
    if (UISystem* ui = world().FindSystem<UISystem>()) ui->Remove(this);
}

// Each call clears and refills kids_ and returns a reference to it, so a caller must not keep
// walking the list across another call or across InputsHash.
std::vector<RectTransform*>& LayoutGroup::LaidOutChildren() {
    kids_.clear();
    for (Transform* t : gameObject().transform().children())
        if (t->gameObject().activeSelf())
            if (auto* rt = t->gameObject().GetComponent<RectTransform>()) kids_.push_back(rt);
    return kids_;
}

namespace {
// FNV-1a over the bytes of plain values.
template <class T>
uint64_t Mix(uint64_t h, const T& v) {
    // Every byte of the value counts, gaps between members included, so T must be plain data
    // without padding. Passing h from call to call makes the order of the values matter.
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &v, sizeof(T));
    for (unsigned char b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}
}  // namespace

uint64_t LayoutGroup::InputsHash() {
    RectTransform& self = RectTransform::Of(gameObject());
    uint64_t h = 14695981039346656037ull;
    const Rect r = self.rect();
    h = Mix(h, r.width);
    h = Mix(h, r.height);
    h = Mix(h, padding.left);
    h = Mix(h, padding.right);
    h = Mix(h, padding.top);
    h = Mix(h, padding.bottom);
    h = Mix(h, fitContent);
    h = SettingsHash(h);
    for (RectTransform* c : LaidOutChildren()) {
        // The address identifies the child, so swapping two children with equal settings still
        // changes the hash.
        h = Mix(h, c);
        h = Mix(h, c->anchorMin);
        h = Mix(h, c->anchorMax);
        h = Mix(h, c->pivot);
        h = Mix(h, c->sizeDelta);
        h = Mix(h, c->anchoredPosition);
    }
    return h;
}

// A direct call to LayoutNow does not refresh lastInputs_, so the next call here may lay the
// children out once more.
void LayoutGroup::LayoutIfChanged() {
    if (laidOut_ && InputsHash() == lastInputs_) return;
    LayoutNow();
    // What this run left (its own size included, when it fits its content) is what the next
    // frame compares against.
    lastInputs_ = InputsHash();
    laidOut_ = true;
}

uint64_t HorizontalOrVerticalLayoutGroup::SettingsHash(uint64_t h) const {
    h = Mix(h, spacing);
    h = Mix(h, childForceExpand);
    return Mix(h, vertical_);
}

uint64_t GridLayoutGroup::SettingsHash(uint64_t h) const {
    h = Mix(h, cellSize);
    h = Mix(h, spacing);
    return Mix(h, constraintCount);
}

namespace {
// Places a child by its top-left corner, in the parent's units measured from the parent's
// top-left corner (y down).
void PlaceTopLeft(RectTransform& c, float x, float yDown, float w, float h) {
    // With both anchors on one point, sizeDelta is the whole size, so the next run reads back the
    // same width and height. For x 10, yDown 10, a 40x20 child and a centred pivot,
    // anchoredPosition becomes (30, -20).
    c.anchorMin = c.anchorMax = {0, 1};
    c.sizeDelta = {w, h};
    c.anchoredPosition = {x + w * c.pivot.x, -(yDown + h * (1 - c.pivot.y))};
}
}  // namespace

void HorizontalOrVerticalLayoutGroup::LayoutNow() {
    RectTransform& self = RectTransform::Of(gameObject());
    // The children's rectangles come from this one's layout, found once.
    const RectTransform::Layout own = self.ComputeLayout();
    const Rect r = own.rect;
    std::vector<RectTransform*>& kids = LaidOutChildren();
    float cursor = vertical_ ? padding.top : padding.left;
    for (size_t i = 0; i < kids.size(); ++i) {
        RectTransform& c = *kids[i];
        // The size must be read before PlaceTopLeft replaces the anchors and sizeDelta it comes
        // from.
        const Rect cr = RectTransform::ChildLayout(own, &c).rect;
        if (vertical_) {
            float w = childForceExpand ? r.width - padding.left - padding.right : cr.width;
            PlaceTopLeft(c, padding.left, cursor, w, cr.height);
            cursor += cr.height;
        } else {
            float h = childForceExpand ? r.height - padding.top - padding.bottom : cr.height;
            PlaceTopLeft(c, cursor, padding.top, cr.width, h);
            cursor += cr.width;
        }
        // Spacing goes between children, not after the last. In a column with top padding 10,
        // heights 20 and 30 and spacing 5, the tops are at 10 and 35 and the cursor ends at 65.
        if (i + 1 < kids.size()) cursor += spacing;
    }
    // Only the stacking axis is resized; a cursor at 65 with bottom padding 10 gives a height of
    // 75.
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
    std::vector<RectTransform*>& kids = LaidOutChildren();
    int cols = constraintCount;
    if (cols <= 0) {
        // One extra spacing is added because the last column needs no gap after it. For width 320,
        // no padding, cells of 100 and spacing 10, that is 330 / 110, so 3 columns.
        float avail = r.width - padding.left - padding.right + spacing.x;
        float step = cellSize.x + spacing.x;
        cols = step > 0 ? std::max(1, static_cast<int>(std::floor(avail / step))) : 1;
    }
    for (size_t i = 0; i < kids.size(); ++i) {
        int col = static_cast<int>(i) % cols, row = static_cast<int>(i) / cols;
        PlaceTopLeft(*kids[i], padding.left + static_cast<float>(col) * (cellSize.x + spacing.x),
                     padding.top + static_cast<float>(row) * (cellSize.y + spacing.y), cellSize.x, cellSize.y);
    }
    if (fitContent) {
        // Rounds up so a part-filled row counts: 7 children in 3 columns make (7 + 2) / 3 = 3
        // rows.
        int rows = kids.empty() ? 0 : (static_cast<int>(kids.size()) + cols - 1) / cols;
        float h = padding.top + padding.bottom + static_cast<float>(rows) * cellSize.y +
                  static_cast<float>(std::max(0, rows - 1)) * spacing.y;
        self.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, h);
    }
}

}  // namespace engine
