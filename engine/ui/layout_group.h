#pragma once
// Layout groups: place the active child elements of their object in a column, a row or a grid
// (children's anchors are set to the top-left corner). A group with fitContent resizes its
// own element to hold the children, as a scroll list's content needs. Layout runs before the
// interface system hit tests or draws, and on LayoutNow().
//
// Enabled groups list themselves with the interface system, which runs each one only when
// something its placement reads has changed since its last run: its own rectangle, its
// settings, or which children it has and their anchors, pivots, sizes and positions.
#include <cstdint>
#include <vector>

#include "engine/core/registry.h"
#include "engine/math/math.h"

namespace engine {

struct RectOffset {
    static void BindRecord(RecordBinder<RectOffset>& b);
    float left = 0, right = 0, top = 0, bottom = 0;
};

class RectTransform;

class LayoutGroup : public Component {
public:
    static void Bind(Binder<LayoutGroup>& b);
    RectOffset padding;
    bool fitContent = false;
    // Places the children now.
    virtual void LayoutNow() = 0;
    // Places them when anything the placement reads differs from what the last run left.
    void LayoutIfChanged();

    void OnEnable() override;
    void OnDisable() override;

protected:
    // The active children with a rectangle, in order (kept for its storage).
    std::vector<RectTransform*>& LaidOutChildren();
    // Mixes the subclass's own settings into a hash.
    virtual uint64_t SettingsHash(uint64_t h) const = 0;

private:
    uint64_t InputsHash();
    std::vector<RectTransform*> kids_;
    uint64_t lastInputs_ = 0;
    bool laidOut_ = false;
};

// A column (vertical) or a row (horizontal).
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    static void Bind(Binder<HorizontalOrVerticalLayoutGroup>& b);
    float spacing = 0;
    // Stretch each child across the other axis (width in a column, height in a row).
    bool childForceExpand = true;
    void LayoutNow() override;

protected:
    uint64_t SettingsHash(uint64_t h) const override;
    bool vertical_ = true;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    static void Bind(Binder<VerticalLayoutGroup>& b) { b.Inherit<HorizontalOrVerticalLayoutGroup>(); }
    VerticalLayoutGroup() { vertical_ = true; }
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    static void Bind(Binder<HorizontalLayoutGroup>& b) { b.Inherit<HorizontalOrVerticalLayoutGroup>(); }
    HorizontalLayoutGroup() { vertical_ = false; }
};

// Rows of fixed-size cells, left to right then top to bottom.
class GridLayoutGroup : public LayoutGroup {
public:
    static void Bind(Binder<GridLayoutGroup>& b);
    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    int constraintCount = 0;  // columns; 0: as many as fit the width
    void LayoutNow() override;

protected:
    uint64_t SettingsHash(uint64_t h) const override;
};

}  // namespace engine
