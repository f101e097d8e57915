#pragma once
// The part of the screen the game's own picture and interface keep to: the screen less strips
// along its bottom and top edges that something else holds (the ad banner's slot, for one).
// Screen cameras and root screen canvases with their `safeArea` switch on (the default) are
// laid out inside it; until an owner reserves a strip it is the whole screen.
#include "engine/core/world.h"
#include "engine/math/math.h"

namespace engine {

class SafeArea : public WorldSystem {
public:
    static SafeArea& Of(World& w) { return w.System<SafeArea>(); }
    // The safe rectangle of a world in screen pixels (origin bottom left); the whole screen for
    // a null world or one that reserves nothing.
    static Rect RectOf(const World* w);

    // Strips in pixels along the bottom and top edges; negative values count as 0. Strips that
    // would leave less than a quarter of the screen's height are not honoured.
    void Reserve(float bottom, float top);
    float bottom() const { return bottom_; }
    float top() const { return top_; }
    Rect rect() const;

private:
    float bottom_ = 0, top_ = 0;
};

}  // namespace engine
