#pragma once
// Scene-wide lighting: ambient light, the sky material and fog. Process-wide; a scene sets them
// through a SceneLighting component (applied when it wakes) or code sets them directly.
#include <memory>

#include "engine/core/registry.h"
#include "engine/math/math.h"
#include "engine/render/material.h"

namespace engine {

enum class FogMode { Linear, Exponential, ExponentialSquared };

struct RenderSettings {
    // A fresh "Default-Skybox": shader "Skybox/Procedural", "_Exposure" 1, "_Rotation" 0,
    // "_Tint" grey.
    static std::shared_ptr<Material> DefaultSky();

    static inline Color ambientLight{0.212f, 0.227f, 0.259f, 1.0f};
    static inline float ambientIntensity = 1.0f;
    // The sky; a default sky from the start (may be set to null by code).
    static inline std::shared_ptr<Material> skybox = DefaultSky();
    static inline bool fog = false;
    static inline Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    static inline FogMode fogMode = FogMode::ExponentialSquared;
    static inline float fogDensity = 0.01f;
    static inline float fogStartDistance = 0.0f;
    static inline float fogEndDistance = 300.0f;

    // The defaults above, with a fresh default sky.
    static void Reset();
    // The sky, a default one made when it was set to null.
    static Material& Sky();
};

// Put on any object of a scene: when it wakes, it writes its fields into RenderSettings.
class SceneLighting : public Component {
public:
    static void Bind(Binder<SceneLighting>& b);
    Color ambientLight{0.212f, 0.227f, 0.259f, 1.0f};
    float ambientIntensity = 1.0f;
    std::shared_ptr<Material> skybox;  // none: keep the current sky
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    FogMode fogMode = FogMode::ExponentialSquared;
    float fogDensity = 0.01f;
    float fogStartDistance = 0.0f;
    float fogEndDistance = 300.0f;
    void Awake() override;
};

}  // namespace engine

TTU_ENUM_NAMES(engine::FogMode, "Linear", "Exponential", "ExponentialSquared");
