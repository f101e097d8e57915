/*
 * Supplies the sky and copies a scene's lighting into its world. SceneLighting binds its fields by
 * name, and its Awake writes them over the world's RenderSettings.
 */
#include "engine/render/render_settings.h"

namespace engine {

std::shared_ptr<Material> RenderSettings::DefaultSky() {
    auto sky = std::make_shared<Material>("Default-Skybox", "Skybox/Procedural");
    sky->SetFloat("_Exposure", 1.0f);
    sky->SetFloat("_Rotation", 0.0f);
    sky->SetColor("_Tint", {0.5f, 0.5f, 0.5f, 0.5f});
    return sky;
}

Material& RenderSettings::Sky() {
    // The default is stored, so later calls return the same material and the reference stays valid
    // while skybox holds it.
    if (!skybox) skybox = DefaultSky();
    return *skybox;
}

namespace {
// A field of the shared lighting values, bound as one of SceneLighting's own.
template <class V>
V SceneLighting::*Own(V Lighting::*member) {
    // Even &SceneLighting::fog has the type bool Lighting::*, because the member belongs to the
    // base; the cast makes it a pointer to member of SceneLighting itself.
    return static_cast<V SceneLighting::*>(member);
}
}  // namespace

void SceneLighting::Bind(Binder<SceneLighting>& b) {
    b.Field("ambientLight", Own(&Lighting::ambientLight));
    b.Field("ambientIntensity", Own(&Lighting::ambientIntensity));
    b.Field("skybox", &SceneLighting::skybox);
    b.Field("fog", Own(&Lighting::fog));
    b.Field("fogColor", Own(&Lighting::fogColor));
    b.Field("fogMode", Own(&Lighting::fogMode));
    b.Field("fogDensity", Own(&Lighting::fogDensity));
    b.Field("fogStartDistance", Own(&Lighting::fogStartDistance));
    b.Field("fogEndDistance", Own(&Lighting::fogEndDistance));
}

void SceneLighting::Awake() {
    RenderSettings& settings = RenderSettings::Of(world());
    // Assigns only the Lighting part, so the settings' skybox survives this line and is replaced
    // below only when the scene names one.
    static_cast<Lighting&>(settings) = *this;
    if (skybox) settings.skybox = skybox;
}

}  // namespace engine
