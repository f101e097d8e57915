#pragma once
// The outline effect of an interface graphic: while enabled, the graphic on the same object is
// drawn four more times behind itself, shifted by effectDistance, in effectColor.
#include "engine/core/registry.h"
#include "engine/math/math.h"

namespace engine {

class UIOutline : public Component {
public:
    static void Bind(Binder<UIOutline>& b);
    Color effectColor{0, 0, 0, 0.5f};
    Vector2 effectDistance{1, -1};
    bool useGraphicAlpha = true;
};

}  // namespace engine
