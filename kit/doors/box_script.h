#pragma once
// A box an item of kind Box picks up and throws. Carried, it hangs shrunk below and in front of
// the look camera with its physics off; thrown, it gets its size and physics back, flies forward
// and up, and the player's own collision is off for a moment so the box clears the body.
// Only one box is carried at a time.
//
// Lifecycle:
//   Awake   finds the rigid body and records the local scale (initialSize).
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/math/math.h"

namespace engine {
class Rigidbody;
}

namespace Corvale {

class BoxScript : public engine::Component {
public:
    static void Bind(engine::Binder<BoxScript>& b);

    static constexpr float ThrowImpulse = 3.0f;
    static constexpr float CarriedScale = 0.5f;
    static constexpr engine::Vector3 CarryOffset{0, -0.3f, 0.4f};

    bool isHolding = false;
    engine::Ref<engine::Rigidbody> rigidbody;
    engine::Vector3 initialSize{1, 1, 1};

    void Awake() override;
    void Interact();
};

}  // namespace Corvale
