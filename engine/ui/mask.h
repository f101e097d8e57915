#pragma once
// Clipping: elements under a Mask or RectMask2D are drawn and hit only inside its rectangle.
// (Both clip to the rectangle; a Mask's own graphic may be hidden with showMaskGraphic.)
#include "engine/core/registry.h"

namespace engine {

class RectMask2D : public Component {
public:
    static void Bind(Binder<RectMask2D>&) {}
};

class Mask : public Component {
public:
    static void Bind(Binder<Mask>& b);
    bool showMaskGraphic = true;
};

}  // namespace engine
