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
    if (!skybox) skybox = DefaultSky();
    return *skybox;
}

void SceneLighting::Bind(Binder<SceneLighting>& b) {
    b.Field("ambientLight", &SceneLighting::ambientLight);
    b.Field("ambientIntensity", &SceneLighting::ambientIntensity);
    b.Field("skybox", &SceneLighting::skybox);
    b.Field("fog", &SceneLighting::fog);
    b.Field("fogColor", &SceneLighting::fogColor);
    b.Field("fogMode", &SceneLighting::fogMode);
    b.Field("fogDensity", &SceneLighting::fogDensity);
    b.Field("fogStartDistance", &SceneLighting::fogStartDistance);
    b.Field("fogEndDistance", &SceneLighting::fogEndDistance);
}

void SceneLighting::Awake() {
    RenderSettings& settings = RenderSettings::Of(world());
    settings.ambientLight = ambientLight;
    settings.ambientIntensity = ambientIntensity;
    if (skybox) settings.skybox = skybox;
    settings.fog = fog;
    settings.fogColor = fogColor;
    settings.fogMode = fogMode;
    settings.fogDensity = fogDensity;
    settings.fogStartDistance = fogStartDistance;
    settings.fogEndDistance = fogEndDistance;
}

}  // namespace engine
