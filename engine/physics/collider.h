#pragma once
// Colliders: the shapes that ray casts, overlap tests, triggers, rigid bodies and the character
// controller work with.
//
// A collider takes part while it is enabled and its object is active; switching either off takes
// it out at once. Its layer is its object's layer, read at the moment of each query. It belongs
// to the nearest enabled Rigidbody on its own object or above it (attachedRigidbody) and then
// moves with that body; a collider without one is static, though it may still be moved through
// its Transform: the physics world notices before the next query or step.
//
// Shapes follow the object's scale: a box is size x lossyScale; a sphere's radius grows with the
// largest scale axis; a capsule's height with its own axis' scale and its radius with the larger
// of the other two. Centres are in the object's local space. Scene files set the shape fields
// before the collider wakes; at run time change them through the setters (SetSize, SetIsTrigger,
// ...), which tell the physics world.
//
// Triggers. A trigger collider blocks nothing; instead, at the end of each physics step, every pair
// of a trigger and another collider that started or stopped overlapping reports
// OnTriggerEnter(other) / OnTriggerExit(other) to every component of both objects (disabled
// components included: a handler checks enabled() itself if it cares), and to the rigid body's
// object as well when the collider sits below its body. After a step's enters and exits, every
// pair that was already inside before the step and still is reports OnTriggerStay(other) the same
// way, once per step, so a handler can tell "still touching one of them" when it leaves another.
// Rules:
//   - A pair counts only when at least one of the two moves under physics: it belongs to a
//     Rigidbody (kinematic or not) or is a CharacterController. Two static colliders never trigger
//     each other, however they are moved.
//   - Colliders of the same object, or of the same rigid body, never pair.
//   - A collider switched off or destroyed while inside ends its pairs at once: the other party
//     gets OnTriggerExit there and then. The collider's own object gets one too only when just the
//     collider was switched off and its object stays active; an object that is being destroyed
//     or switched off hears nothing more.
//   - Turning isTrigger off, or a rigid body going away so that the pair no longer counts, ends
//     the pair at the next step with exits to both sides.
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/physics/ray.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;
struct RaycastHit;

namespace detail {
struct ColliderEntry;
}

// A collider's shape in world space, as the physics world sees it.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    Vector3 center{};            // world
    Quaternion rotation{};       // world orientation of the box (and of the capsule's frame)
    Vector3 halfExtents{};       // box
    float radius = 0;            // sphere, capsule
    float halfHeight = 0;        // capsule: half the distance between its two sphere centres
    Vector3 axis{0, 1, 0};       // capsule: world unit axis
    int localAxis = 1;           // capsule: the axis of `rotation` it runs along (0 x, 1 y, 2 z)
    Vector3 boundsMin{}, boundsMax{};  // world axis-aligned bounds
};

class Collider : public Component {
public:
    static void Bind(Binder<Collider>& b);

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool t);
    Vector3 center() const { return center_; }
    void SetCenter(Vector3 c);

    // The body this collider moves with, or null for a static collider.
    Rigidbody* attachedRigidbody() const;

    // The shape in world space, from the transform as it is now.
    virtual ColliderShape WorldShape() const = 0;
    // World bounds (from WorldShape).
    Vector3 boundsMin() const { return WorldShape().boundsMin; }
    Vector3 boundsMax() const { return WorldShape().boundsMax; }

    // Casts a ray against this collider alone (switched off or not); a ray starting inside
    // does not hit it.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

    void OnEnable() override;
    void OnDisable() override;
    ~Collider() override;

protected:
    // A shape field changed: the physics world rebuilds the shape before the next query or step.
    void ShapeChanged();

    bool isTrigger_ = false;
    Vector3 center_{};
    detail::ColliderEntry* entry_ = nullptr;  // set while in a physics world

private:
    friend class PhysicsWorld;
};

class BoxCollider : public Collider {
public:
    static void Bind(Binder<BoxCollider>& b);
    Vector3 size() const { return size_; }
    void SetSize(Vector3 s);
    ColliderShape WorldShape() const override;

private:
    Vector3 size_{1, 1, 1};
};

class SphereCollider : public Collider {
public:
    static void Bind(Binder<SphereCollider>& b);
    float radius() const { return radius_; }
    void SetRadius(float r);
    ColliderShape WorldShape() const override;

private:
    float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
public:
    static void Bind(Binder<CapsuleCollider>& b);
    float radius() const { return radius_; }
    void SetRadius(float r);
    // Total height, end to end (a height below twice the radius makes a sphere).
    float height() const { return height_; }
    void SetHeight(float h);
    // The local axis the capsule runs along: 0 = x, 1 = y, 2 = z.
    int direction() const { return direction_; }
    void SetDirection(int d);
    ColliderShape WorldShape() const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

namespace detail {
// Shared by the collider shapes and the character controller.
ColliderShape CapsuleShape(const Transform& t, Vector3 center, float radius, float height, int direction,
                           bool upright);
// Nearest entry of a ray (unit direction) into a shape; false when it misses or starts inside.
bool RayShape(const ColliderShape& s, Vector3 origin, Vector3 dir, float& t, Vector3& normal);
// Whether a sphere touches a shape.
bool SphereTouches(const ColliderShape& s, Vector3 center, float radius);
}  // namespace detail

}  // namespace engine
