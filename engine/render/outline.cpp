/*
 * Exposes the outline's settings to the binder and keeps the component known to the render system.
 */
#include "engine/render/outline.h"

#include "engine/render/render_system.h"

namespace engine {

void Outline::Bind(Binder<Outline>& b) {
    b.Field("OutlineMode", &Outline::OutlineMode);
    b.Field("OutlineColor", &Outline::OutlineColor);
    b.Field("OutlineWidth", &Outline::OutlineWidth);
    b.Field("OverlayColor", &Outline::OverlayColor);
    b.Field("OverlayStrength", &Outline::OverlayStrength);
}

// Tied to the component's lifetime, not to its enabled state, because the overlay tint applies
// even while the outline is off.
void Outline::Awake() { world().System<RenderSystem>().Add(this); }
void Outline::OnDestroy() { world().System<RenderSystem>().Remove(this); }

}  // namespace engine
