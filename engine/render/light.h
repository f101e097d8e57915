#pragma once
// Lights. A light shines while its component is enabled and its object active.
#include "engine/core/registry.h"
#include "engine/math/math.h"

namespace engine {

enum class LightType { Directional, Point, Spot };
enum class LightShadows { None, Hard, Soft };

class Light : public Component {
public:
    static void Bind(Binder<Light>& b);

    LightType type = LightType::Point;
    Color color = Color::white();
    // May go below 0 when game code drives it so; renderers treat <= 0 as dark.
    float intensity = 1.0f;
    float range = 10.0f;       // point and spot
    float spotAngle = 30.0f;   // degrees, full cone
    LightShadows shadows = LightShadows::None;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine

TTU_ENUM_NAMES(engine::LightType, "Directional", "Point", "Spot");
TTU_ENUM_NAMES(engine::LightShadows, "None", "Hard", "Soft");
