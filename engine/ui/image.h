#pragma once
// Images: a sprite (or plain colour) in the element's rectangle, optionally cut by a fill
// amount; and raw images that show a texture.
#include <memory>

#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/graphic.h"

namespace engine {

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    static void Bind(Binder<Image>& b);

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    float fillAmount = 1.0f;   // read clamped to 0..1; only Filled images are cut
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    void Populate(OverlayDrawList& list, const DrawContext& ctx) const override;
};

class RawImage : public Graphic {
public:
    static void Bind(Binder<RawImage>& b);
    std::shared_ptr<Texture2D> texture;
    Rect uvRect{0, 0, 1, 1};
    void Populate(OverlayDrawList& list, const DrawContext& ctx) const override;
};

}  // namespace engine

TTU_ENUM_NAMES(engine::Image::Type, "Simple", "Sliced", "Tiled", "Filled");
TTU_ENUM_NAMES(engine::Image::FillMethod, "Horizontal", "Vertical", "Radial90", "Radial180", "Radial360");
