/*
 * Redraws the rain each time a countdown runs out, and separately scrolls a water texture by an
 * offset that grows with game time.
 */
#include "kit/world/weather_manager.h"

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"

namespace Corvale {

void WeatherManager::Bind(engine::Binder<WeatherManager>& b) {
    b.Field("rainParticleSystem", &WeatherManager::rainParticleSystem);
    b.Field("weatherChangeInterval", &WeatherManager::weatherChangeInterval);
    b.Method("ChangeWeather", &WeatherManager::ChangeWeather);
}

void WeatherManager::Start() {
    weatherChangeTimer = weatherChangeInterval;
    ChangeWeather();
}

void WeatherManager::Update() {
    weatherChangeTimer -= engine::Time::deltaTime();
    if (weatherChangeTimer <= 0) {
        ChangeWeather();
        // Restarts from the full interval, so there is at most one draw per frame, however long
        // the frame was.
        weatherChangeTimer = weatherChangeInterval;
    }
}

void WeatherManager::ChangeWeather() {
    // Drawn before the null check, so the generator advances by one step even when no particle
    // system is set.
    const bool rain = engine::Random::Range(0, 5) == 0;
    engine::ParticleSystem* particles = rainParticleSystem.get();
    if (!particles) return;
    if (rain)
        particles->Play();
    else
        particles->Stop();
}

void WaterScript::Bind(engine::Binder<WaterScript>& b) {
    b.Field("speed", &WaterScript::speed);
    b.Field("offset", &WaterScript::offset);
}

void WaterScript::Start() {
    // Without a Renderer waterMaterial stays as it was; if that is null, Update still advances the
    // offset but sets nothing.
    if (auto* renderer = GetComponent<engine::Renderer>()) waterMaterial = renderer->material();
}

void WaterScript::Update() {
    offset.x += speed * engine::Time::deltaTime();
    if (engine::Material* m = waterMaterial.get()) m->SetTextureOffset("_MainTex", offset);
}

}  // namespace Corvale
