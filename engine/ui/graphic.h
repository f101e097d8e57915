#pragma once
// The base of everything an interface draws and the pointer hits: a colour, a switch for
// being hit, and the commands it adds to the overlay list. A graphic that draws nothing but
// is still hit (an invisible touch area) overrides Populate to add no command.
#include "engine/core/registry.h"
#include "engine/math/math.h"
#include "engine/render/overlay.h"

namespace engine {

class RectTransform;

class Graphic : public Component {
public:
    static void Bind(Binder<Graphic>& b);

    Color color = Color::white();
    bool raycastTarget = true;

    RectTransform& rectTransform();  // added when missing
    const RectTransform* rectTransformOrNull() const;

    // What drawing needs: the element's screen rectangle (y up), the colour with group
    // opacity and state tint multiplied in, and the clip (if any) in the same space.
    struct DrawContext {
        Rect screenRect{};
        Color color = Color::white();
        bool clip = false;
        Rect clipRect{};
        int screenHeight = 0;
        // The element's own rectangle (its units), when the caller knows it.
        bool hasLocalRect = false;
        Rect localRect{};
        // Converts a y-up screen rectangle to the overlay's y-down pixels.
        Rect ToOverlay(Rect r) const { return {r.x, static_cast<float>(screenHeight) - r.y - r.height, r.width, r.height}; }
    };
    // Adds this graphic's commands (default: a plain rectangle of the colour).
    virtual void Populate(OverlayDrawList& list, const DrawContext& ctx) const;
    // Whether a screen point hits this graphic (default: inside the rectangle).
    virtual bool HitTest(Vector2 screenPoint, const Rect& screenRect) const;

    // Sets a command's common fields from the context.
    void FillCommon(OverlayCommand& cmd, const DrawContext& ctx) const;

private:
    friend class UISystem;
    // The state tint of a selectable targeting this graphic, as found by the interface walk
    // numbered tintWalk_ (a stamp instead of a look-up table per walk).
    mutable uint64_t tintWalk_ = 0;
    mutable Color tint_ = Color::white();
};

}  // namespace engine
