#include "engine/render/render_settings.h"

namespace engine {

std::shared_ptr<Material> RenderSettings::DefaultSky() {
    auto sky = std::make_shared<Material>("Default-Skybox", "Skybox/Procedural");
    sky->SetFloat("_Exposure", 1.0f);
    sky->SetFloat("_Rotation", 0.0f);
    sky->SetColor("_Tint", {0.5f, 0.5f, 0.5f, 0.5f});
    return sky;
}

void RenderSettings::Reset() {
    ambientLight = {0.212f, 0.227f, 0.259f, 1.0f};
    ambientIntensity = 1.0f;
    skybox = DefaultSky();
    fog = false;
    fogColor = {0.5f, 0.5f, 0.5f, 1.0f};
    fogMode = FogMode::ExponentialSquared;
    fogDensity = 0.01f;
    fogStartDistance = 0.0f;
    fogEndDistance = 300.0f;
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
    RenderSettings::ambientLight = ambientLight;
    RenderSettings::ambientIntensity = ambientIntensity;
    if (skybox) RenderSettings::skybox = skybox;
    RenderSettings::fog = fog;
    RenderSettings::fogColor = fogColor;
    RenderSettings::fogMode = fogMode;
    RenderSettings::fogDensity = fogDensity;
    RenderSettings::fogStartDistance = fogStartDistance;
    RenderSettings::fogEndDistance = fogEndDistance;
}

}  // namespace engine
