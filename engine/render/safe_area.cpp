/*
 * Keeps the reserved strip heights and works the rectangle out from the current screen size on
 * each call, so a resize needs no new Reserve.
 */
#include "engine/render/safe_area.h"

#include <algorithm>

#include "engine/render/screen.h"

namespace engine {

void SafeArea::Reserve(float bottom, float top) {
    bottom_ = std::max(0.0f, bottom);
    top_ = std::max(0.0f, top);
}

Rect SafeArea::rect() const {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // On a 720-pixel-high screen, strips totalling 540 leave 180 and still count; at 541 both are
    // dropped, not shrunk.
    if (bottom_ + top_ <= 0 || h - bottom_ - top_ < h * 0.25f) return {0, 0, w, h};
    return {0, bottom_, w, h - bottom_ - top_};
}

Rect SafeArea::RectOf(const World* w) {
    if (const SafeArea* s = w ? w->FindSystem<SafeArea>() : nullptr) return s->rect();
    return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

}  // namespace engine
