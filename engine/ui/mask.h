#pragma once
// Clipping: elements under a Mask or RectClip are drawn and hit only inside its rectangle.
// (Both clip to the rectangle; a Mask's own graphic may be hidden with showMaskGraphic.)
#include "engine/core/registry.h"

namespace engine {

class RectClip : public Component {
public:
    static void Bind(Binder<RectClip>&) {}
};

class Mask : public Component {
public:
    static void Bind(Binder<Mask>& b);
    bool showMaskGraphic = true;
};

}  // namespace engine
