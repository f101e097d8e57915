#pragma once
// The character controller: an upright capsule that moves only when told to (Move) and slides
// along whatever it runs into. It is a collider too: ray casts hit it, triggers see it, dynamic
// bodies bump into it (it is never pushed back).
//
// Shape: radius x the larger of the x and z scale, height x the y scale, centred on `center`
// (local space); the capsule stays upright whatever the object's rotation. The controller keeps a
// skin of skinWidth between itself and other colliders, so standing on a floor at y = 0 its
// capsule's bottom rests at y = skinWidth.
//
// Move(motion), once per frame as a rule:
//   - motion shorter than minMoveDistance does nothing;
//   - sideways, the capsule slides along what it hits; a slope no steeper than slopeLimit
//     degrees can be walked up, a steeper one is a wall; up and down it stops at what it hits
//     (nothing makes it slide down a slope by itself);
//   - moving sideways while grounded, it climbs ledges up to stepOffset high (onto something it
//     can stand on) and follows the ground down by as much;
//   - it ignores triggers and the colliders of its own object and of everything below it (what
//     the character holds cannot block it);
//   - it returns where it was touched (CollisionFlags): Below sets isGrounded, which therefore
//     needs some downward motion every frame to stay true;
//   - each collider touched during the move is reported once, after the move, to every enabled
//     component on the controller's object that implements IControllerHitListener.
// A switched-off controller does not move (Move logs a warning) and leaves the physics world.
#include "engine/physics/collider.h"

namespace engine {

enum class CollisionFlags : int { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(CollisionFlags set, CollisionFlags flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) != 0;
}

class CharacterController;

struct ControllerColliderHit {
    CharacterController* controller = nullptr;
    Collider* collider = nullptr;
    Vector3 point{};          // where the capsule touched, world
    Vector3 normal{};         // of the touched surface, pointing towards the controller
    Vector3 moveDirection{};  // unit direction of the whole Move
    float moveLength = 0;     // how far the Move went
    GameObject& gameObject() const;
    Transform& transform() const;
    Rigidbody* rigidbody() const;
};

// Implemented by components that want to hear about the controller's touches.
class IControllerHitListener {
public:
    virtual ~IControllerHitListener() = default;
    virtual void OnControllerColliderHit(const ControllerColliderHit& hit) = 0;
};

class CharacterController : public Collider {
public:
    static void Bind(Binder<CharacterController>& b);

    CollisionFlags Move(Vector3 motion);

    bool isGrounded() const { return grounded_; }
    CollisionFlags collisionFlags() const { return flags_; }
    // What the last Move actually did, per second of that frame.
    Vector3 velocity() const { return velocity_; }

    float radius() const { return radius_; }
    void SetRadius(float r);
    float height() const { return height_; }
    void SetHeight(float h);
    float slopeLimit() const { return slopeLimit_; }
    void SetSlopeLimit(float degrees) { slopeLimit_ = degrees; }
    float stepOffset() const { return stepOffset_; }
    void SetStepOffset(float s) { stepOffset_ = s < 0 ? 0 : s; }
    float skinWidth() const { return skinWidth_; }
    void SetSkinWidth(float s) { skinWidth_ = s < 0.0001f ? 0.0001f : s; }
    float minMoveDistance() const { return minMoveDistance_; }
    void SetMinMoveDistance(float d) { minMoveDistance_ = d < 0 ? 0 : d; }

    ColliderShape WorldShape() const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    float slopeLimit_ = 45.0f;
    float stepOffset_ = 0.3f;
    float skinWidth_ = 0.08f;
    float minMoveDistance_ = 0.001f;
    bool grounded_ = false;
    CollisionFlags flags_ = CollisionFlags::None;
    Vector3 velocity_{};
};

}  // namespace engine
