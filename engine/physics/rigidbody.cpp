/*
 * Keeps a rigid body's settings and passes them, along with forces and velocities, to its entry in
 * the physics world. Enabling hands the component to the PhysicsWorld of its world, and while
 * entry_ is set it leads to the owner and the Bullet body. Property setters store the value and
 * then report it through PropertiesChanged, which does nothing without an entry. Calls that act on
 * the simulation fetch the Bullet body through BodyOf, which may sync the world first. The last
 * part converts constraint flags to and from scene JSON.
 */
#include "engine/physics/rigidbody.h"

#include "engine/physics/physics_internal.h"

namespace engine {

using namespace detail;

void Rigidbody::Bind(Binder<Rigidbody>& b) {
    b.Field("mass", &Rigidbody::mass_);
    b.Field("drag", &Rigidbody::drag_);
    b.Field("angularDrag", &Rigidbody::angularDrag_);
    b.Field("useGravity", &Rigidbody::useGravity_);
    b.Field("isKinematic", &Rigidbody::isKinematic_);
    b.Field("constraints", &Rigidbody::constraints_);
}

void Rigidbody::OnEnable() { world().System<PhysicsWorld>().impl_->AddBody(*this); }

void Rigidbody::OnDisable() {
    if (entry_) entry_->owner->RemoveBody(*this);
}

// Covers a component destroyed while entry_ is still set.
Rigidbody::~Rigidbody() {
    if (entry_) entry_->owner->RemoveBody(*this);
}

void Rigidbody::PropertiesChanged() {
    if (entry_) entry_->owner->BodyChanged(*entry_);
}

void Rigidbody::SetMass(float m) {
    mass_ = m;
    PropertiesChanged();
}
void Rigidbody::SetDrag(float d) {
    drag_ = d;
    PropertiesChanged();
}
void Rigidbody::SetAngularDrag(float d) {
    angularDrag_ = d;
    PropertiesChanged();
}
void Rigidbody::SetUseGravity(bool g) {
    if (useGravity_ == g) return;
    useGravity_ = g;
    PropertiesChanged();
}
void Rigidbody::SetIsKinematic(bool k) {
    // Setting the same value again must stop here, or it would halt a moving body.
    if (isKinematic_ == k) return;
    isKinematic_ = k;
    if (entry_ && entry_->body) {
        // Either way the body starts its new life at rest.
        entry_->body->setLinearVelocity(btVector3(0, 0, 0));
        entry_->body->setAngularVelocity(btVector3(0, 0, 0));
    }
    // The getters fall back to these copies when there is no Bullet body, so they are cleared too.
    velocity_ = angularVelocity_ = Vector3{};
    PropertiesChanged();
}
void Rigidbody::SetConstraints(RigidbodyConstraints c) {
    constraints_ = c;
    PropertiesChanged();
}

namespace {
// The Bullet body, created if the component joined the world this frame.
btRigidBody* BodyOf(BodyEntry* entry) {
    if (!entry) return nullptr;
    // Syncing first lets the caller act on the rebuilt body. The result can still be null, so
    // callers check it.
    if (!entry->body || entry->rebuild) entry->owner->Sync();
    return entry->body.get();
}
}  // namespace

Vector3 Rigidbody::velocity() const {
    if (entry_ && entry_->body) return FromBt(entry_->body->getLinearVelocity());
    return velocity_;
}

void Rigidbody::SetVelocity(Vector3 v) {
    if (isKinematic_) return;
    velocity_ = v;
    if (btRigidBody* body = BodyOf(entry_)) {
        // Bullet does not apply the factor in this setter, so it is done here: (3, 5, 0) with
        // factor (1, 0, 1) becomes (3, 0, 0). velocity_ keeps the unmasked value.
        body->setLinearVelocity(ToBt(v) * body->getLinearFactor());
        // A sleeping body is not moved by the simulation, so the new velocity needs it awake.
        body->activate(true);
    }
}

Vector3 Rigidbody::angularVelocity() const {
    if (entry_ && entry_->body) return FromBt(entry_->body->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
    if (isKinematic_) return;
    angularVelocity_ = w;
    if (btRigidBody* body = BodyOf(entry_)) {
        body->setAngularVelocity(ToBt(w) * body->getAngularFactor());
        body->activate(true);
    }
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (isKinematic_) return;
    btRigidBody* body = BodyOf(entry_);
    if (!body) return;
    btVector3 f = ToBt(force);
    // Bullet stores the inverse mass, which is 0 for an immovable body. Mass then becomes 0
    // instead of a division by zero, and the two mass-independent modes add nothing.
    float mass = body->getInvMass() > 0 ? 1.0f / body->getInvMass() : 0.0f;
    switch (mode) {
        case ForceMode::Force: body->applyCentralForce(f); break;
        // Scaling by mass cancels Bullet's later division: at mass 2, an acceleration of 3 becomes
        // a force of 6, and 6 * 0.5 gives 3 again.
        case ForceMode::Acceleration: body->applyCentralForce(f * mass); break;
        case ForceMode::Impulse: body->applyCentralImpulse(f); break;
        case ForceMode::VelocityChange: body->applyCentralImpulse(f * mass); break;
    }
    body->activate(true);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (isKinematic_) return;
    btRigidBody* body = BodyOf(entry_);
    if (!body) return;
    btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force: body->applyTorque(t); break;
        // Inverting the inverse inertia gives the world inertia tensor, which turns the wanted
        // angular acceleration into a torque.
        case ForceMode::Acceleration: body->applyTorque(body->getInvInertiaTensorWorld().inverse() * t); break;
        case ForceMode::Impulse: body->applyTorqueImpulse(t); break;
        case ForceMode::VelocityChange:
            // Adds to the velocity directly, so no inertia is involved, but the angular factor has
            // to be applied by hand.
            body->setAngularVelocity(body->getAngularVelocity() + t * body->getAngularFactor());
            break;
    }
    body->activate(true);
}

void Rigidbody::MovePosition(Vector3 p) {
    if (!entry_) return;
    // Only records the target, so a second call before it is used replaces the first.
    entry_->hasMovePosition = true;
    entry_->movePosition = p;
}

void Rigidbody::MoveRotation(Quaternion r) {
    if (!entry_) return;
    entry_->hasMoveRotation = true;
    entry_->moveRotation = r.Normalized();
}

bool Rigidbody::IsSleeping() const {
    // A body that is not in the simulation counts as not sleeping.
    return entry_ && entry_->body && entry_->inWorld && !entry_->body->isActive();
}

void Rigidbody::WakeUp() {
    if (btRigidBody* body = BodyOf(entry_); body && !isKinematic_) body->activate(true);
}

void Rigidbody::Sleep() {
    btRigidBody* body = BodyOf(entry_);
    if (!body || isKinematic_) return;
    // Velocities are cleared before the state changes, so a later wake does not resume the old
    // motion.
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->setActivationState(ISLAND_SLEEPING);
}

// ---------------- scene form of the constraints ----------------

namespace {
struct ConstraintName {
    const char* name;
    RigidbodyConstraints value;
};
// Combined names first, so writing uses them where they fit.
constexpr ConstraintName kConstraintNames[] = {
    {"FreezeAll", RigidbodyConstraints::FreezeAll},
    {"FreezePosition", RigidbodyConstraints::FreezePosition},
    {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
    {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
    {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
    {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
    {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
    {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
    {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
    {"None", RigidbodyConstraints::None},
};

// Adds the flags to bits with OR, so a list can be gathered over several calls and duplicates do
// no harm. An unknown name leaves bits unchanged.
bool ConstraintFromName(const std::string& n, int& bits) {
    for (const auto& c : kConstraintNames)
        if (n == c.name) {
            bits |= static_cast<int>(c.value);
            return true;
        }
    return false;
}
}  // namespace

bool Codec<RigidbodyConstraints>::Read(const Json& j, RigidbodyConstraints& v, ReadContext&, std::string& err) {
    int bits = 0;
    if (j.is_number_integer()) {
        if (!detail::ReadWholeNumber(j, bits, err)) return false;
    } else if (j.is_string()) {
        if (!ConstraintFromName(j.get<std::string>(), bits))
            return (err = "unknown constraint \"" + j.get<std::string>() + "\""), false;
    } else if (j.is_array()) {
        for (const Json& n : j) {
            if (!n.is_string()) return (err = "expected constraint names"), false;
            if (!ConstraintFromName(n.get<std::string>(), bits))
                return (err = "unknown constraint \"" + n.get<std::string>() + "\""), false;
        }
    } else {
        return (err = "expected a constraint name, a list of names or a number"), false;
    }
    // Reached only on success, so v keeps its old value after an error. Bits outside FreezeAll are
    // dropped, and an empty list gives 0.
    v = static_cast<RigidbodyConstraints>(bits & static_cast<int>(RigidbodyConstraints::FreezeAll));
    return true;
}

Json Codec<RigidbodyConstraints>::Write(const RigidbodyConstraints& v) {
    int rest = static_cast<int>(v);
    Json names = Json::array();
    for (const auto& c : kConstraintNames) {
        int bits = static_cast<int>(c.value);
        // Names match only when all their bits remain, and matched bits are removed so that parts
        // of a combined name are not written again: FreezePosition with FreezeRotationX gives just
        // those two names. The zero test keeps "None" out, as it would match any value; no flags
        // give an empty list.
        if (bits != 0 && (rest & bits) == bits) {
            names.push_back(c.name);
            rest &= ~bits;
        }
    }
    return names;
}

}  // namespace engine
