#include "kit/player/hero_player_script.h"

#include <algorithm>

#include "engine/core/singleton.h"
#include "engine/input/input_system.h"
#include "kit/movement/player_input.h"

namespace Corvale {

void HeroPlayerScript::Bind(engine::Binder<HeroPlayerScript>& b) {
    b.Field("Health", &HeroPlayerScript::Health);
    b.Field("TotalHealth", &HeroPlayerScript::TotalHealth);
    b.Field("Stamina", &HeroPlayerScript::Stamina);
    b.Field("TotalStamina", &HeroPlayerScript::TotalStamina);
    b.Field("isHoldingBox", &HeroPlayerScript::isHoldingBox);
    b.Method("Heal", &HeroPlayerScript::Heal);
    b.Method("Rest", &HeroPlayerScript::Rest);
    b.Method("IncreaseStamina", &HeroPlayerScript::IncreaseStamina);
}

void HeroPlayerScript::Awake() { engine::ClaimSingleton(Instance, this); }

void HeroPlayerScript::Start() {
    TotalHealth = Health;
    TotalStamina = Stamina;
    InvokeRepeating("IncreaseStamina", 1.0f, 0.25f);
}

void HeroPlayerScript::Heal() { Health = std::min(Health + 50, TotalHealth); }

void HeroPlayerScript::Rest() { Stamina = std::min(Stamina + 50, TotalStamina); }

void HeroPlayerScript::IncreaseStamina() {
    if (Stamina < TotalStamina && Health > 0 && !engine::Input::GetKey(PlayerInput::SprintKey)) Stamina += 1;
}

}  // namespace Corvale
