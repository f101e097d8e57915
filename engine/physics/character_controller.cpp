#include "engine/physics/character_controller.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics_internal.h"

namespace engine {

using namespace detail;

GameObject& ControllerColliderHit::gameObject() const { return collider->gameObject(); }
Transform& ControllerColliderHit::transform() const { return collider->transform(); }
Rigidbody* ControllerColliderHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

void CharacterController::Bind(Binder<CharacterController>& b) {
    b.Field("center", static_cast<Vector3 CharacterController::*>(&CharacterController::center_));
    b.Field("radius", &CharacterController::radius_);
    b.Field("height", &CharacterController::height_);
    b.Field("slopeLimit", &CharacterController::slopeLimit_);
    b.Field("stepOffset", &CharacterController::stepOffset_);
    b.Field("skinWidth", &CharacterController::skinWidth_);
    b.Field("minMoveDistance", &CharacterController::minMoveDistance_);
}

void CharacterController::SetRadius(float r) {
    radius_ = r;
    ShapeChanged();
}

void CharacterController::SetHeight(float h) {
    height_ = h;
    ShapeChanged();
}

ColliderShape CharacterController::WorldShape() const {
    return detail::CapsuleShape(transform(), center_, radius_, height_, 1, true);
}

namespace {

constexpr float kGap = 0.001f;  // kept between the skin and a surface, so the next sweep starts clear
constexpr float kMargin = 0.05f;  // around the bounds a move's candidates are gathered over
// How near a sweep's path a collider's exact bounds must come for the sweep to test it: the
// sweep reports touches a little short of contact, so a little more than that.
constexpr float kSweepReach = 0.01f;
constexpr float kCastTolerance = 0.001f;  // the convex cast counts this near as touching

// A short list kept in place, so a move allocates nothing: up to N items, more on the heap.
template <class T, size_t N>
class InlineList {
public:
    void push_back(T v) {
        if (size_ < N) fixed_[size_] = std::move(v);
        else more_.push_back(std::move(v));
        ++size_;
    }
    void clear() {
        for (size_t i = 0; i < std::min(size_, N); ++i) fixed_[i] = T{};
        more_.clear();
        size_ = 0;
    }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& operator[](size_t i) { return i < N ? fixed_[i] : more_[i - N]; }
    const T& operator[](size_t i) const { return i < N ? fixed_[i] : more_[i - N]; }

private:
    std::array<T, N> fixed_{};
    std::vector<T> more_;
    size_t size_ = 0;
};


bool AabbsOverlap(const btVector3& minA, const btVector3& maxA, const btVector3& minB, const btVector3& maxB) {
    return minA.x() <= maxB.x() && maxA.x() >= minB.x() && minA.y() <= maxB.y() && maxA.y() >= minB.y() &&
           minA.z() <= maxB.z() && maxA.z() >= minB.z();
}

// The nearest blocking touch of a capsule swept through the world, seen from one controller.
// The broadphase is walked once per move (Gather, over everything the move can reach); each
// sweep and each recovery step then tests only those candidates.
struct Sweeper {
    PhysicsWorld::Impl& impl;
    const ColliderEntry& self;
    btCapsuleShape shape;
    InlineList<btCollisionObject*, 32> candidates;

    // A collider's own entry (its exact world shape), or null for a body's compound.
    static const ColliderEntry* OwnEntry(const btCollisionObject* obj) {
        return obj->getUserIndex() == kColliderEntry ? static_cast<const ColliderEntry*>(obj->getUserPointer()) : nullptr;
    }
    // The capsule's exact bounds between two centres (the skin included).
    void CapsuleBounds(Vector3 a, Vector3 b, Vector3& min, Vector3& max) const {
        const float r = shape.getRadius(), h = shape.getHalfHeight() + r;
        min = {std::min(a.x, b.x) - r, std::min(a.y, b.y) - h, std::min(a.z, b.z) - r};
        max = {std::max(a.x, b.x) + r, std::max(a.y, b.y) + h, std::max(a.z, b.z) + r};
    }
    // A sweep from `from` to `to` that never goes down, over a box with a level top whose flat
    // part lies under the capsule's axis all the way, can only touch that top from above: the
    // touch faces up, which a sweep that is not going down moves away from, so it never blocks.
    bool OnlyRestsOnTop(const ColliderEntry& e, const btCollisionObject* obj, Vector3 from, Vector3 to) const {
        const ColliderShape& b = e.shape;
        if (b.kind != ColliderShape::Kind::Box || to.y < from.y) return false;
        if ((b.rotation * Vector3::up()).y < 1 - 1e-6f) return false;  // the top is not level
        const float top = b.center.y + b.halfExtents.y;
        const float bottom = from.y - shape.getHalfHeight() - shape.getRadius();
        if (bottom < top - 1e-3f) return false;  // into it, not on it
        const float inset = obj->getCollisionShape()->getMargin() + 1e-3f;  // its edges are rounded
        const Quaternion toLocal = Quaternion::Inverse(b.rotation);
        for (Vector3 p : {from, to}) {
            const Vector3 l = toLocal * (p - b.center);
            if (std::abs(l.x) > b.halfExtents.x - inset || std::abs(l.z) > b.halfExtents.z - inset) return false;
        }
        return true;
    }

    // Every object that could block the capsule anywhere within [min, max].
    void Gather(Vector3 min, Vector3 max) {
        struct Visitor : btBroadphaseAabbCallback {
            Sweeper* sweeper;
            bool process(const btBroadphaseProxy* proxy) override {
                if (sweeper->BlocksProxy(proxy)) sweeper->candidates.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
                return true;
            }
        } v;
        v.sweeper = this;
        candidates.clear();
        impl.broadphase.aabbTest(ToBt(min), ToBt(max), v);
    }

    struct Hit {
        bool hit = false;
        float fraction = 1;
        Vector3 normal{}, point{};
        Collider* collider = nullptr;
    };

    // Triggers, the controller itself and whatever sits on its object or below it do not block.
    bool Blocks(const btCollisionObject* obj, int childIndex) const {
        ColliderEntry* e = impl.EntryOf(obj, childIndex);
        if (!e || e == &self || e->isTrigger) return false;
        return !e->transform->IsChildOf(*self.transform);
    }
    bool BlocksProxy(const btBroadphaseProxy* proxy) const {
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (obj->getUserIndex() == kBodyEntry) {
            auto* body = static_cast<const BodyEntry*>(obj->getUserPointer());
            return !body->solids.empty() && !body->transform->IsChildOf(*self.transform);
        }
        return Blocks(obj, -1);
    }

    Hit Sweep(Vector3 from, Vector3 motion) const {
        struct Callback : btCollisionWorld::ConvexResultCallback {
            const Sweeper* sweeper;
            btVector3 dir;
            Hit best;
            bool needsCollision(btBroadphaseProxy* proxy) const override { return sweeper->BlocksProxy(proxy); }
            btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
                int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
                if (!sweeper->Blocks(r.m_hitCollisionObject, child)) return 1;
                btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                                 : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
                // Touches we are moving away from do not block: that is how a capsule leaves a
                // surface it rests on.
                if (n.dot(dir) > -1e-4f) return 1;
                if (r.m_hitFraction >= best.fraction && best.hit) return best.fraction;
                best.hit = true;
                best.fraction = r.m_hitFraction;
                best.normal = FromBt(n.normalized());
                best.point = FromBt(r.m_hitPointLocal);
                best.collider = sweeper->impl.EntryOf(r.m_hitCollisionObject, child)->collider;
                m_closestHitFraction = r.m_hitFraction;
                return r.m_hitFraction;
            }
        } cb;
        cb.sweeper = this;
        cb.dir = ToBt(motion).normalized();
        btTransform a(btQuaternion::getIdentity(), ToBt(from)), b(btQuaternion::getIdentity(), ToBt(from + motion));
        btVector3 minA, maxA, minB, maxB;
        shape.getAabb(a, minA, maxA);
        shape.getAabb(b, minB, maxB);
        minA.setMin(minB);
        maxA.setMax(maxB);
        const Vector3 to = from + motion;
        Vector3 lo, hi;
        CapsuleBounds(from, to, lo, hi);
        const Vector3 pad{kSweepReach, kSweepReach, kSweepReach};
        for (size_t i = 0; i < candidates.size(); ++i) {
            if (cb.m_closestHitFraction == 0) break;
            btCollisionObject* obj = candidates[i];
            const btBroadphaseProxy* proxy = obj->getBroadphaseHandle();
            if (!proxy || !AabbsOverlap(minA, maxA, proxy->m_aabbMin, proxy->m_aabbMax)) continue;
            if (const ColliderEntry* e = OwnEntry(obj)) {
                if (!BoxesOverlap(e->shape, lo - pad, hi + pad)) continue;
                if (OnlyRestsOnTop(*e, obj, from, to)) continue;
                if (LandOnTop(*e, obj, from, motion, cb.best)) {
                    cb.m_closestHitFraction = cb.best.fraction;
                    continue;
                }
            }
            btCollisionWorld::objectQuerySingle(&shape, a, b, obj, obj->getCollisionShape(), obj->getWorldTransform(), cb, 0);
        }
        return cb.best;
    }

    // Straight down onto the level top of a box under the capsule's axis all the way, the touch
    // is where the capsule's bottom meets the top, facing up: worked out here rather than by
    // the convex cast (which takes the same straight step to it). Replaces `best` when nearer;
    // false when the sweep is not of that kind.
    bool LandOnTop(const ColliderEntry& e, const btCollisionObject* obj, Vector3 from, Vector3 motion, Hit& best) const {
        if (motion.x != 0 || motion.z != 0 || motion.y >= 0) return false;
        const ColliderShape& b = e.shape;
        if (b.kind != ColliderShape::Kind::Box || (b.rotation * Vector3::up()).y < 1 - 1e-6f) return false;
        const float top = b.center.y + b.halfExtents.y;
        const float bottom = from.y - shape.getHalfHeight() - shape.getRadius();
        if (bottom < top - 1e-3f) return false;
        const float inset = obj->getCollisionShape()->getMargin() + 1e-3f;
        const Vector3 l = Quaternion::Inverse(b.rotation) * (from - b.center);
        if (std::abs(l.x) > b.halfExtents.x - inset || std::abs(l.z) > b.halfExtents.z - inset) return false;
        const float len = -motion.y, gap = bottom - top;
        if (gap > len) return true;  // out of reach: no touch
        const float fraction = gap <= kCastTolerance ? 0.0f : gap / len;
        if (best.hit && fraction >= best.fraction) return true;
        best.hit = true;
        best.fraction = fraction;
        best.normal = Vector3::up();
        best.point = {from.x, top, from.z};
        best.collider = e.collider;
        return true;
    }

    // Pushes the capsule out of anything it has been pushed into (a door closing on it, a
    // teleport into a wall).
    Vector3 Recover(Vector3 p) const {
        btCollisionObject probe;
        probe.setCollisionShape(const_cast<btCapsuleShape*>(&shape));
        for (int iteration = 0; iteration < 4; ++iteration) {
            probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(p)));
            struct Callback : btCollisionWorld::ContactResultCallback {
                const Sweeper* sweeper;
                const btCollisionObject* probe;
                btVector3 push{0, 0, 0};
                bool needsCollision(btBroadphaseProxy* proxy) const override { return sweeper->BlocksProxy(proxy); }
                btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                                         const btCollisionObjectWrapper* w1, int, int index1) override {
                    bool probeFirst = w0->getCollisionObject() == probe;
                    const btCollisionObject* other = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
                    if (!sweeper->Blocks(other, probeFirst ? index1 : index0)) return 0;
                    float depth = -cp.getDistance();
                    if (depth <= 1e-4f) return 0;
                    btVector3 n = probeFirst ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
                    push += n * (depth + kGap * 0.5f);
                    return 0;
                }
            } cb;
            cb.sweeper = this;
            cb.probe = &probe;
            btVector3 min, max;
            shape.getAabb(probe.getWorldTransform(), min, max);
            Vector3 lo, hi;
            CapsuleBounds(p, p, lo, hi);
            for (size_t i = 0; i < candidates.size(); ++i) {
                btCollisionObject* obj = candidates[i];
                const btBroadphaseProxy* proxy = obj->getBroadphaseHandle();
                if (!proxy || !AabbsOverlap(min, max, proxy->m_aabbMin, proxy->m_aabbMax)) continue;
                // Apart from the capsule's exact bounds, it cannot be pushed into.
                if (const ColliderEntry* e = OwnEntry(obj); e && !BoxesOverlap(e->shape, lo, hi)) continue;
                impl.world.contactPairTest(&probe, obj, cb);
            }
            if (cb.push.length2() == 0) break;
            p += FromBt(cb.push);
        }
        return p;
    }
};

// The normal of the surface under a touch: an edge touched by the capsule's round bottom
// reports a slanted contact normal, but what matters for standing is the face it leads onto.
Vector3 SurfaceNormal(const Sweeper::Hit& hit, Vector3 capsuleCenter) {
    if (!hit.collider) return hit.normal;
    Vector3 out{hit.point.x - capsuleCenter.x, 0, hit.point.z - capsuleCenter.z};
    Vector3 probe = hit.point + out.Normalized() * 0.002f + Vector3::up() * 0.05f;
    float t = 0;
    Vector3 n;
    if (detail::RayShape(hit.collider->WorldShape(), probe, Vector3::down(), t, n) && t <= 0.1f) return n;
    return hit.normal;
}

// The face the capsule runs into: its round bottom touches a ledge's top edge with a slanted
// contact normal that would let it ride up, but the face in the way is the ledge's front.
Vector3 FaceAhead(const Sweeper::Hit& hit, Vector3 dir) {
    if (!hit.collider) return hit.normal;
    Vector3 flat = Vector3{dir.x, 0, dir.z}.Normalized();
    if (flat.SqrMagnitude() == 0) return hit.normal;
    Vector3 probe = hit.point - flat * 0.05f - Vector3::up() * 0.002f;
    float t = 0;
    Vector3 n;
    if (detail::RayShape(hit.collider->WorldShape(), probe, flat, t, n) && t <= 0.1f) return n;
    return hit.normal;
}

struct Touch {
    Collider* collider = nullptr;
    Vector3 point{}, normal{};
    float travelled = 0;
};

}  // namespace

CollisionFlags CharacterController::Move(Vector3 motion) {
    if (!isActiveAndEnabled() || !entry_) {
        Log::Warning("CharacterController.Move called on inactive controller");
        return CollisionFlags::None;
    }
    PhysicsWorld::Impl& impl = *entry_->owner;
    impl.Sync();
    if (motion.Magnitude() < minMoveDistance_) {
        velocity_ = Vector3{};
        return CollisionFlags::None;
    }

    const ColliderShape s = WorldShape();
    Sweeper sweeper{impl, *entry_, btCapsuleShape(s.radius + skinWidth_, 2 * s.halfHeight), {}};
    const Vector3 up = Vector3::up();
    const float walkableCos = std::cos(std::clamp(slopeLimit_, 0.0f, 90.0f) * Mathf::Deg2Rad);

    const Vector3 start = s.center;
    // Everything the move can reach: the capsule with its skin, lifted by the step offset and
    // the rise, lowered by as much plus the fall, and grown sideways by the whole sideways
    // motion (sliding never goes further than that in any direction).
    const float lift0 = grounded_ ? stepOffset_ : 0.0f;
    const float reachSide = std::sqrt(motion.x * motion.x + motion.z * motion.z);
    const float reachUp = lift0 + std::max(motion.y, 0.0f) + reachSide;
    const float reachDown = lift0 + std::max(-motion.y, 0.0f) + reachSide;
    auto gather = [&](Vector3 at) {
        const float r = sweeper.shape.getRadius() + kMargin, h = s.halfHeight + r;
        sweeper.Gather({at.x - r - reachSide, at.y - h - reachDown, at.z - r - reachSide},
                       {at.x + r + reachSide, at.y + h + reachUp, at.z + r + reachSide});
    };
    gather(start);
    const Vector3 recovered = sweeper.Recover(start);
    if ((recovered - start).SqrMagnitude() > kMargin * kMargin * 0.25f) gather(recovered);
    Vector3 p = recovered;
    CollisionFlags flags = CollisionFlags::None;
    // At most one touch going up, four sliding sideways and one coming down per attempt.
    InlineList<Touch, 8> touches;
    float travelled = 0;
    Sweeper::Hit landing;

    enum class Pass { Up, Side, Down };
    // Moves by disp; sideways it slides along what it hits, up and down it stops there. Returns
    // how far it got along disp's direction.
    auto move = [&](Vector3 disp, Pass pass) {
        Vector3 wanted = disp;
        Vector3 wantedDir = wanted.Normalized();
        float along = 0;
        for (int iteration = 0; iteration < 4; ++iteration) {
            float len = disp.Magnitude();
            if (len < 1e-6f) break;
            Vector3 dir = disp / len;
            Sweeper::Hit hit = sweeper.Sweep(p, disp);
            if (!hit.hit) {
                p += disp;
                along += Vector3::Dot(disp, wantedDir);
                travelled += len;
                break;
            }
            float travel = std::max(0.0f, len * hit.fraction - kGap);
            p += dir * travel;
            along += Vector3::Dot(dir * travel, wantedDir);
            travelled += travel;
            touches.push_back({hit.collider, hit.point, hit.normal, travelled});
            if (pass != Pass::Side) {
                flags = flags | (pass == Pass::Up ? CollisionFlags::Above : CollisionFlags::Below);
                if (pass == Pass::Down) landing = hit;
                break;
            }
            flags = flags | CollisionFlags::Sides;
            Vector3 n = hit.normal;
            Vector3 face = FaceAhead(hit, dir);
            if (Vector3::Dot(face, up) < walkableCos - 1e-4f) {
                // A wall or a steep slope: slide along it sideways, never up it.
                Vector3 flat{face.x, 0, face.z};
                if (flat.SqrMagnitude() < 1e-8f) flat = Vector3{n.x, 0, n.z};
                if (flat.SqrMagnitude() > 1e-8f) n = flat.Normalized();
            }
            Vector3 rest = dir * (len - travel);
            rest = rest - n * Vector3::Dot(rest, n);
            if (Vector3::Dot(rest, wanted) <= 0) break;
            disp = rest;
        }
        return along;
    };

    const float rise = std::max(motion.y, 0.0f), fall = std::max(-motion.y, 0.0f);
    const Vector3 side{motion.x, 0, motion.z};
    const bool sideways = side.SqrMagnitude() > 1e-12f;
    // Up (lifted by the step offset when walking on the ground), across, then down by the lift
    // again plus any fall, which climbs ledges up to the step offset and follows steps down.
    auto attempt = [&](float lift) {
        p = recovered;
        flags = CollisionFlags::None;
        touches.clear();
        travelled = 0;
        landing = Sweeper::Hit{};
        float risen = lift + rise > 0 ? move(up * (lift + rise), Pass::Up) : 0.0f;
        if (sideways) move(side, Pass::Side);
        float descent = std::max(0.0f, risen - rise) + fall;
        if (descent > 0) move(up * -descent, Pass::Down);
    };
    float lift = grounded_ && sideways ? stepOffset_ : 0.0f;
    // Walking on open floor, with nothing in reach but the floor under it, the lift cannot
    // change where the move ends: skip it (and its two longer sweeps). Not when the move does
    // not go down, since then only the lift's way down would find the floor.
    if (lift > 0 && motion.y < 0) {
        // Where any sweep of the lifted move could reach.
        Vector3 lo, hi;
        sweeper.CapsuleBounds(recovered, recovered + side, lo, hi);
        lo = lo - Vector3{kSweepReach, lift + fall + kSweepReach, kSweepReach};
        hi = hi + Vector3{kSweepReach, lift + kSweepReach, kSweepReach};
        bool open = true;
        for (size_t i = 0; i < sweeper.candidates.size() && open; ++i) {
            const btCollisionObject* obj = sweeper.candidates[i];
            const ColliderEntry* e = Sweeper::OwnEntry(obj);
            open = e && (!BoxesOverlap(e->shape, lo, hi) || sweeper.OnlyRestsOnTop(*e, obj, recovered, recovered + side));
        }
        if (open) lift = 0;
    }
    attempt(lift);
    // A lifted move that lands on something higher than the step offset above the feet (the
    // round bottom resting on a taller ledge's edge) or too steep to stand on (a slope the lift
    // would let it creep up) is no step: do the move again without the lift.
    if (lift > 0 && landing.hit) {
        float feet = recovered.y - s.halfHeight - sweeper.shape.getRadius();
        bool tooHigh = landing.point.y - feet > lift + 1e-3f;
        bool tooSteep = Vector3::Dot(SurfaceNormal(landing, p), up) < walkableCos - 1e-4f;
        if (tooHigh || tooSteep) attempt(0);
    }

    Vector3 delta = p - start;
    transform().SetPosition(transform().position() + delta);
    float dt = world().time().deltaTime;
    velocity_ = dt > 0 ? delta / dt : Vector3{};
    flags_ = flags;
    grounded_ = HasFlag(flags, CollisionFlags::Below);

    // Report each touched collider once, after the move, to the listeners on this object.
    if (touches.empty()) return flags;
    InlineList<ControllerColliderHit, 8> hits;
    InlineList<Ref<Collider>, 8> touched;
    const Vector3 moveDirection = motion.Normalized();
    for (size_t k = 0; k < touches.size(); ++k) {
        const Touch& t = touches[k];
        bool seen = false;
        for (size_t j = 0; j < touched.size() && !seen; ++j) seen = touched[j].get() == t.collider;
        if (seen) continue;
        touched.push_back(t.collider);
        hits.push_back({this, t.collider, t.point, t.normal, moveDirection, t.travelled});
    }
    // Gathered before any is called: a listener may add or remove components.
    InlineList<Ref<Component>, 4> listeners;
    gameObject().ForEachComponent<Component>([&listeners](Component& c) {
        if (dynamic_cast<IControllerHitListener*>(&c)) listeners.push_back(&c);
    });
    Ref<Collider> self(this);
    for (size_t i = 0; i < hits.size(); ++i) {
        for (size_t k = 0; k < listeners.size(); ++k) {
            if (!self || !touched[i]) break;
            Component* c = listeners[k].get();
            if (!c || !c->isActiveAndEnabled()) continue;
            dynamic_cast<IControllerHitListener*>(c)->OnControllerColliderHit(hits[i]);
        }
    }
    return flags;
}

}  // namespace engine
