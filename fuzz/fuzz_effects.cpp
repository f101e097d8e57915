// The desktop's particle effect looks (content/effects.json): refused with one error line,
// keeping the looks held, or written into particle systems that then run.
#include <cmath>
#include <cstdint>
#include <string>

#include "app/desktop/effect_looks.h"
#include "engine/core/log.h"
#include "engine/render/particle_system.h"
#include "fuzz/fuzz_util.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::DisableOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    desktop::EffectLooks looks;
    std::string error;
    if (!looks.Parse(text, error)) {
        FUZZ_CHECK(!error.empty() && error.find('\n') == std::string::npos && looks.size() == 0);
        return 0;
    }
    for (const char* name : {"DrinkEffect", "Rain", "BuildEffect (1)", ""}) {
        engine::ParticleSystem effect;
        looks.ApplyTo(effect, name);
        FUZZ_CHECK(std::isfinite(effect.startSize) && std::isfinite(effect.startSpeed) && std::isfinite(effect.startLifetime));
        FUZZ_CHECK(std::isfinite(effect.emissionRate) && effect.emissionRate >= 0 && effect.maxParticles >= 0);
    }
    return 0;
}
