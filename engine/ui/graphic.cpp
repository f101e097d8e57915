/*
 * Supplies the default drawing and hit test of interface elements: one overlay command filled from
 * the draw context, and a plain rectangle check.
 */
#include "engine/ui/graphic.h"

#include "engine/ui/rect_transform.h"

namespace engine {

void Graphic::Bind(Binder<Graphic>& b) {
    b.Field("color", &Graphic::color);
    b.Field("raycastTarget", &Graphic::raycastTarget);
}

RectTransform& Graphic::rectTransform() { return RectTransform::Of(gameObject()); }
const RectTransform* Graphic::rectTransformOrNull() const { return gameObject().GetComponent<RectTransform>(); }

void Graphic::FillCommon(OverlayCommand& cmd, const DrawContext& ctx) const {
    cmd.rect = ctx.ToOverlay(ctx.screenRect);
    cmd.color = ctx.color;
    cmd.clip = ctx.clip;
    // clipRect is written only when clipping is on. ToOverlay flips y: on a 600 pixel screen, y
    // 100 with height 50 becomes 450.
    if (ctx.clip) cmd.clipRect = ctx.ToOverlay(ctx.clipRect);
    cmd.source = this;
}

void Graphic::Populate(OverlayDrawList& list, const DrawContext& ctx) const {
    FillCommon(list.Add(), ctx);
}

bool Graphic::HitTest(Vector2 p, const Rect& r) const { return r.Contains(p); }

}  // namespace engine
