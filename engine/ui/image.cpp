/*
 * Turns sprite and texture elements into overlay commands, one per drawn element, starting from
 * the common fields that Graphic::FillCommon sets.
 */
#include "engine/ui/image.h"

namespace engine {

void Image::Bind(Binder<Image>& b) {
    b.Inherit<Graphic>();
    b.Field("sprite", &Image::sprite);
    b.Field("type", &Image::type);
    b.Field("fillMethod", &Image::fillMethod);
    b.Field("fillAmount", &Image::fillAmount);
    b.Field("fillOrigin", &Image::fillOrigin);
    b.Field("fillClockwise", &Image::fillClockwise);
    b.Field("preserveAspect", &Image::preserveAspect);
}

void Image::Populate(OverlayDrawList& list, const DrawContext& ctx) const {
    // This test must come before list.Add, or an empty image would leave a command in the list.
    if (type == Type::Filled && Mathf::Clamp01(fillAmount) <= 0) return;  // nothing left to show
    OverlayCommand& cmd = list.Add();
    FillCommon(cmd, ctx);
    cmd.sprite = sprite;
    if (sprite) {
        cmd.texture = sprite->texture;
        cmd.uv = sprite->uv();
    }
    cmd.preserveAspect = preserveAspect;
    // The cast goes by number, so Type and OverlayImageType must keep the same order.
    cmd.imageType = static_cast<OverlayImageType>(static_cast<int>(type));
    if (type == Type::Filled) {
        // Indexed by FillMethod, so the entries must follow that enum's order, and a new method
        // needs an entry here.
        static const OverlayFill kFill[] = {OverlayFill::Horizontal, OverlayFill::Vertical, OverlayFill::Radial90,
                                            OverlayFill::Radial180, OverlayFill::Radial360};
        cmd.fill = kFill[static_cast<int>(fillMethod)];
        cmd.fillAmount = Mathf::Clamp01(fillAmount);
        cmd.fillOrigin = fillOrigin;
        cmd.fillClockwise = fillClockwise;
    }
}

void RawImage::Bind(Binder<RawImage>& b) {
    b.Inherit<Graphic>();
    b.Field("texture", &RawImage::texture);
}

void RawImage::Populate(OverlayDrawList& list, const DrawContext& ctx) const {
    OverlayCommand& cmd = list.Add();
    FillCommon(cmd, ctx);
    cmd.texture = texture;
    cmd.uv = uvRect;
}

}  // namespace engine
