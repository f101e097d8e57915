#pragma once
// The looks of the game's particle effects (the drink, build and fault effects, the rain), read
// from the content folder (effects.json) and written into the particle systems' own fields when
// a scene loads, so each effect is recognisable whatever the scene file left at its defaults.
//
// effects.json: {"format": 1, "effects": [EFFECT...]}; the first effect whose "object" pattern
// ('*' any run, '?' one character) matches the particle object's name is applied. EFFECT keys:
//   "startColor": "#rrggbb" or "#rrggbbaa"; "startSize", "startSpeed", "startLifetime",
//   "emissionRate", "shapeAngle", "shapeRadius", "gravityModifier", "endSize": numbers;
//   "maxParticles": a whole number; "shape": "Cone" | "Sphere" | "Box".
#include <memory>
#include <string>
#include <vector>

namespace engine {
class ParticleSystem;
class World;
}  // namespace engine

namespace desktop {

class EffectLooks {
public:
    // False with `error` naming the effect and what was wrong; the looks held stay.
    bool Parse(const std::string& text, std::string& error);
    // Applies the first matching look; false when none matches.
    bool ApplyTo(engine::ParticleSystem& effect, const std::string& objectName) const;
    // Every particle system of the world, switched off ones included.
    void ApplyToWorld(const engine::World& world) const;
    size_t size() const { return looks_.size(); }

    struct EffectLook;

private:
    std::vector<std::shared_ptr<const EffectLook>> looks_;
};

// CONTENT/effects.json; no file is no looks; a broken file is logged, naming the fault.
EffectLooks LoadEffectLooks(const std::string& contentRoot);

}  // namespace desktop
