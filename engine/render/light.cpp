/*
 * Binds a light's fields to names and keeps the light registered with its world's RenderSystem
 * from OnEnable to OnDisable, by raw pointer.
 */
#include "engine/render/light.h"

#include "engine/render/render_system.h"

namespace engine {

void Light::Bind(Binder<Light>& b) {
    b.Field("type", &Light::type);
    b.Field("color", &Light::color);
    b.Field("intensity", &Light::intensity);
    b.Field("range", &Light::range);
    b.Field("spotAngle", &Light::spotAngle);
    b.Field("shadows", &Light::shadows);
}

void Light::OnEnable() { world().System<RenderSystem>().Add(this); }
void Light::OnDisable() { world().System<RenderSystem>().Remove(this); }

}  // namespace engine
