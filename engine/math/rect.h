/*
 * Stores one corner and a size and derives the far edges and centre on request, so changing x or y
 * moves the whole rectangle without resizing it.
 */
#pragma once
// Axis-aligned 2D rectangle (screen and UI space).

#include "engine/math/vector.h"

namespace engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float width_, float height_) : x(x_), y(y_), width(width_), height(height_) {}

    constexpr bool operator==(const Rect&) const = default;
    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr Vector2 position() const { return {x, y}; }
    constexpr Vector2 size() const { return {width, height}; }
    // Min edges inclusive, max edges exclusive.
    constexpr bool Contains(Vector2 p) const {
        // Rects spanning x from 0 to 10 and from 10 to 20 do not both claim x = 10; only the
        // second does. A zero or negative width or height contains nothing.
        return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax();
    }
};

}  // namespace engine
