#pragma once
// Rain on or off at random: every weatherChangeInterval seconds of game time a whole number
// from 0 to 4 is drawn from the world's seeded generator; 0 starts the rain, anything else
// stops it (rain one time in five).
//
// Lifecycle: Start sets the timer and draws once; Update counts down.
#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/math/math.h"

namespace engine {
class Material;
class ParticleSystem;
}  // namespace engine

namespace Corvale {

class WeatherManager : public engine::Component {
public:
    static void Bind(engine::Binder<WeatherManager>& b);

    engine::Ref<engine::ParticleSystem> rainParticleSystem;
    float weatherChangeInterval = 10;
    float weatherChangeTimer = 0;

    void Start() override;
    void Update() override;
    void ChangeWeather();
};

// Scrolls the main texture of this object's own material sideways, `speed` texture widths per
// second of game time.
class WaterScript : public engine::Component {
public:
    static void Bind(engine::Binder<WaterScript>& b);

    float speed = 0.5f;
    engine::Vector2 offset{0, 0};
    std::shared_ptr<engine::Material> waterMaterial;

    void Start() override;
    void Update() override;
};

}  // namespace Corvale
