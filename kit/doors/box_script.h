#pragma once
// A box an item of kind Box picks up and throws. Carried, it hangs shrunk below and in front of
// the look camera with its physics off; thrown, it gets its size and physics back, flies forward
// and up, and the player's own collision is off for a moment so the box clears the body.
// Only one box is carried at a time.
//
// A thrown box must end where a standing player can reach and aim at it again: once it has
// come to rest, a box lying out of reach (on top of an overhead bin, wedged behind the seat
// backs) is put back where it first lay, which is in reach.
//
// Lifecycle:
//   Awake   finds the rigid body, records the local scale (initialSize) and where the box lies
//           (its place to go back to).
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "engine/math/math.h"

namespace engine {
class Rigidbody;
}

namespace Corvale {

class BoxScript : public engine::Component {
public:
    static void Bind(engine::Binder<BoxScript>& b);

    static constexpr float ThrowImpulse = 3.0f;
    // Carried, a box keeps its own proportions at half its size, low on the right of the view
    // where it is seen past (a uniform half-metre cube before the eyes filled half the screen).
    static constexpr float CarriedScale = 0.5f;
    static constexpr engine::Vector3 CarryOffset{0.33f, -0.18f, 0.62f};
    // A throw leaves from below the middle of the view, where the aim points.
    static constexpr engine::Vector3 ThrowFrom{0, -0.3f, 0.4f};

    bool isHolding = false;
    engine::Ref<engine::Rigidbody> rigidbody;
    engine::Vector3 initialSize{1, 1, 1};

    static constexpr float RestCheckPeriod = 0.25f;  // game seconds between looks at a thrown box
    static constexpr float LongestFlight = 6.0f;     // a box still rolling after this is judged where it is

    void Awake() override;
    void Interact();
    // If the box lies where no standing player can aim at it, puts it back where it first lay
    // (at rest) and says so; true when it was moved.
    bool KeepInReach();

private:
    engine::Routine WatchLanding();

    engine::Vector3 homePosition_{};
    engine::Quaternion homeRotation_{};
};

}  // namespace Corvale
