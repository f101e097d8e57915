#pragma once
// A graphic that draws nothing but is still hit by the pointer: the invisible touch areas (the
// look area) use it.
#include "engine/ui/graphic.h"

namespace Corvale {

class EmptyGraphic : public engine::Graphic {
public:
    static void Bind(engine::Binder<EmptyGraphic>& b) { b.Inherit<engine::Graphic>(); }
    void Populate(engine::OverlayDrawList&, const DrawContext&) const override {}
};

}  // namespace Corvale
