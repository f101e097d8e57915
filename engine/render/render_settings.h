#pragma once
// Scene-wide lighting: ambient light, the sky material and fog. Each world has its own
// (RenderSettings::Of(world)); a scene sets them through a SceneLighting component (applied
// when it wakes) or code sets them directly.
#include <memory>

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/math/math.h"
#include "engine/render/material.h"

namespace engine {

enum class FogMode { Linear, Exponential, ExponentialSquared };

// Ambient light and fog, as a scene sets them and the world keeps them.
struct Lighting {
    Color ambientLight{0.212f, 0.227f, 0.259f, 1.0f};
    float ambientIntensity = 1.0f;
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    FogMode fogMode = FogMode::ExponentialSquared;
    float fogDensity = 0.01f;
    float fogStartDistance = 0.0f;
    float fogEndDistance = 300.0f;
};

struct RenderSettings : Lighting {
    // A fresh "Default-Skybox": shader "Skybox/Procedural", "_Exposure" 1, "_Rotation" 0,
    // "_Tint" grey.
    static std::shared_ptr<Material> DefaultSky();

    // The world's settings (the defaults until something sets them).
    static RenderSettings& Of(World& world) { return world.State<RenderSettings>(); }
    static RenderSettings& Current() { return Of(World::Current()); }

    // The sky; a default sky from the start (may be set to null by code).
    std::shared_ptr<Material> skybox = DefaultSky();

    // The defaults above, with a fresh default sky.
    void Reset() { *this = RenderSettings(); }
    // The sky, a default one made when it was set to null.
    Material& Sky();
};

// Put on any object of a scene: when it wakes, it writes its fields into its world's RenderSettings.
class SceneLighting : public Component, public Lighting {
public:
    static void Bind(Binder<SceneLighting>& b);
    std::shared_ptr<Material> skybox;  // none: keep the current sky
    void Awake() override;
};

}  // namespace engine

TTU_ENUM_NAMES(engine::FogMode, "Linear", "Exponential", "ExponentialSquared");
