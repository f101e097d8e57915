#include "kit/hud/target_pointer.h"

#include "engine/core/singleton.h"

namespace Corvale {

void TargetPointer::Bind(engine::Binder<TargetPointer>& b) {
    b.Field("size", &TargetPointer::size);
    b.Field("PointedTarget", &TargetPointer::PointedTarget);
    b.Field("hoverOnScreen", &TargetPointer::hoverOnScreen);
    b.Field("distanceAbove", &TargetPointer::distanceAbove);
    b.Field("blindSpot", &TargetPointer::blindSpot);
    b.Field("hoverAngle", &TargetPointer::hoverAngle);
}

void TargetPointer::Awake() { engine::ClaimSingleton(Instance, this); }

}  // namespace Corvale
