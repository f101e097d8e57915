#pragma once
// The player's interaction controller. This holds the health and stamina the profile reads; the
// player interaction proper (aiming, interacting, serving, press-and-hold work) fills it in.
//
// Lifecycle:
//   Awake   takes the class-wide Instance slot (every instance does).
//   Start   TotalHealth = Health, TotalStamina = Stamina; IncreaseStamina every 0.25 s from 1 s on.
#include "engine/core/game_object.h"
#include "engine/core/registry.h"

namespace Corvale {

class HeroPlayerScript : public engine::Component {
public:
    static inline engine::Ref<HeroPlayerScript> Instance;
    static void Bind(engine::Binder<HeroPlayerScript>& b);

    float Health = 100;
    float TotalHealth = 100;
    float Stamina = 1000;
    float TotalStamina = 1000;
    bool isHoldingBox = false;  // a box is being carried: no sprint speed

    void Awake() override;
    void Start() override;

    // Adds 50 health, limited to TotalHealth.
    void Heal();
    // Adds 50 stamina, limited to TotalStamina.
    void Rest();
    // Stamina comes back by 1 while below the total, alive and not sprinting (Left Shift up).
    void IncreaseStamina();
};

}  // namespace Corvale
