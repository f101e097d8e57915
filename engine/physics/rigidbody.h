#pragma once
// A rigid body: the colliders on its object and below it (down to the next Rigidbody) move as
// one body under gravity, forces and collisions.
//
// The body takes part while the component is enabled and its object active; destroying the
// component at run time (or switching it off) leaves its colliders behind as static colliders.
// Each physics step writes a moving body's pose back to its Transform; moving the Transform by
// hand teleports the body (velocity kept). A kinematic body is moved only by its Transform or
// MovePosition/MoveRotation; it pushes dynamic bodies but nothing pushes it, and forces are
// ignored. Its pose, mass, gravity and kinematic switch may be changed at any time.
//
// Units: metres, seconds, kilograms; angular velocity in radians per second.
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"

namespace engine {

namespace detail {
struct BodyEntry;
}

enum class ForceMode {
    Force,           // newtons, applied over the next step
    Acceleration,    // metres per second squared, whatever the mass, over the next step
    Impulse,         // newton-seconds, at once
    VelocityChange,  // metres per second, at once, whatever the mass
};

// Freeze flags; position flags hold world axes still, rotation flags stop turning about them.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = (1 << 1) | (1 << 2) | (1 << 3),
    FreezeRotation = (1 << 4) | (1 << 5) | (1 << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlags(RigidbodyConstraints set, RigidbodyConstraints flags) {
    return (static_cast<int>(set) & static_cast<int>(flags)) == static_cast<int>(flags);
}

class Rigidbody : public Component {
public:
    static void Bind(Binder<Rigidbody>& b);

    float mass() const { return mass_; }
    void SetMass(float m);
    // Linear and angular drag: the share of speed lost per second is 1 - e^-drag.
    float drag() const { return drag_; }
    void SetDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool g);
    bool isKinematic() const { return isKinematic_; }
    // Turning kinematic stops the body where it is; turning it back lets it fall from rest.
    void SetIsKinematic(bool k);
    RigidbodyConstraints constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints c);

    Vector3 velocity() const;
    void SetVelocity(Vector3 v);
    Vector3 angularVelocity() const;
    void SetAngularVelocity(Vector3 w);

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);

    // Moves the body to a pose at the next physics step (a kinematic body sweeps there and pushes
    // what is in the way; a dynamic one is placed there).
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);

    Vector3 position() const { return transform().position(); }
    Quaternion rotation() const { return transform().rotation(); }

    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    void OnEnable() override;
    void OnDisable() override;
    ~Rigidbody() override;

private:
    friend class PhysicsWorld;
    void PropertiesChanged();

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    Vector3 velocity_{};         // while not in a physics world
    Vector3 angularVelocity_{};  // while not in a physics world
    detail::BodyEntry* entry_ = nullptr;
};

// In scene files constraints are a name ("FreezeRotation"), a list of names
// (["FreezePositionY", "FreezeRotation"]) or the number of their bits.
template <>
struct Codec<RigidbodyConstraints> {
    static bool Read(const Json& j, RigidbodyConstraints& v, ReadContext& ctx, std::string& err);
    static Json Write(const RigidbodyConstraints& v);
};

}  // namespace engine
