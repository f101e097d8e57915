#pragma once
// The Bullet side of the physics world; included only by the physics module's own sources.
//
// Every enabled collider has an entry with its world shape (for the exact ray and sphere tests,
// done here rather than in Bullet so that a ray starting inside a shape misses it) and a Bullet
// object with that shape and pose (for trigger overlap tests and the controller's sweeps).
// Static colliders, triggers and controllers put their object in the Bullet world themselves; the
// solid colliders of a rigid body instead become children of the body's compound shape, and
// the body is what the Bullet world holds.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/physics/physics_world.h"
#include "engine/physics/static_tree.h"

namespace engine::detail {

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

// Broadphase groups. Only pairs the solver needs are ever formed; the engine's own queries walk
// the broadphase tree directly and see everything.
enum Group : int {
    kStatic = 1,
    kDynamic = 2,
    kKinematic = 4,
    kController = 8,
    kTrigger = 16,
    kInert = 32,  // a body with no solid shape: it moves but touches nothing
};

// What a Bullet object's user index says its user pointer is.
enum EntryKind : int { kColliderEntry = 1, kBodyEntry = 2 };

struct BodyEntry;

struct ColliderEntry {
    PhysicsWorld::Impl* owner = nullptr;
    Collider* collider = nullptr;
    Transform* transform = nullptr;
    bool isController = false;

    bool synced = false;         // built at least once
    bool shapeDirty = true;      // a shape field changed
    bool attachDirty = true;     // which body it belongs to must be looked up again
    bool placeDirty = true;      // where its Bullet object goes must be decided again
    int dirtySlot = -1;          // index in Impl::triggerDirty, -1 when not there
    int pendingSlot = -1;        // index in Impl::pending, -1 when not there

    ColliderShape shape;  // world, as last synced
    bool isTrigger = false;
    std::unique_ptr<btCollisionShape> btShape;
    btCollisionObject object;  // shape at the world pose
    bool inWorld = false;

    BodyEntry* body = nullptr;  // the body it moves with
    bool solidPart = false;     // a child of the body's compound shape
    btTransform localToBody = btTransform::getIdentity();
    size_t slot = 0;  // index in Impl::colliders

    // For the nearest-hit ray cast: in the static tree, or on the loose list.
    int treeSlot = -1;
    int looseSlot = -1;
    long long settlesAt = 0;  // the step from which it counts as standing still
};

struct BodyEntry {
    PhysicsWorld::Impl* owner = nullptr;
    Rigidbody* rb = nullptr;
    Transform* transform = nullptr;
    uint64_t syncedVersion = 0;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    btEmptyShape empty;
    std::vector<ColliderEntry*> attached;  // every collider moving with it
    std::vector<ColliderEntry*> solids;    // compound children, in child order
    bool rebuild = true;                   // shape or properties changed
    bool inWorld = false;
    bool hasMovePosition = false;
    bool hasMoveRotation = false;
    Vector3 movePosition{};
    Quaternion moveRotation{};
    size_t slot = 0;
};

struct PairKey {
    uint64_t a = 0, b = 0;  // instance ids, lower first
    auto operator<=>(const PairKey&) const = default;
};

struct PairState {
    Collider* a = nullptr;
    Collider* b = nullptr;
    bool announced = false;  // the enter has been delivered
};

}  // namespace engine::detail

namespace engine {

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld& s);
    ~Impl();

    PhysicsWorld& self;
    // Bullet's default pools hold 4096 contact manifolds and 4096 pair algorithms, written through
    // when made: megabytes for a cabin where a few dozen bodies touch at once. A step that needs
    // more takes them from the heap, so the smaller pools only cost an allocation past them.
    static btDefaultCollisionConstructionInfo PoolSizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 256;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
        return info;
    }
    btDefaultCollisionConfiguration config{PoolSizes()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::vector<std::unique_ptr<detail::ColliderEntry>> colliders;
    // Parallel to colliders: the transform and the worldVersion last synced, packed together so
    // that looking for moved colliders touches nothing else.
    struct Watch {
        Transform* transform;
        uint64_t version;
    };
    std::vector<Watch> watches;
    std::vector<detail::ColliderEntry*> pending;  // entries with work that is not a move
    std::vector<std::unique_ptr<detail::BodyEntry>> bodies;
    std::vector<detail::ColliderEntry*> triggerDirty;
    std::map<detail::PairKey, detail::PairState> pairs;
    std::vector<std::unique_ptr<btCollisionShape>> retiredShapes;  // freed once bodies are rebuilt
    uint64_t syncedChangeCount = ~0ull;
    int controllers = 0;  // character controllers among the colliders
    bool structureDirty = true;
    bool movedSinceStep = true;
    int insertsSinceOptimize = 0;

    // membership
    void AddCollider(Collider& c);
    // Ends the collider's trigger pairs with exit callbacks (unless notify is false).
    void RemoveCollider(Collider& c, bool notify = true);
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    void ColliderChanged(detail::ColliderEntry& e);
    void NeedsWork(detail::ColliderEntry& e);
    void BodyChanged(detail::BodyEntry& b);

    // keeping up with transforms
    void Sync();
    void ResolveAttachment(detail::ColliderEntry& e);
    void UpdateCollider(detail::ColliderEntry& e);
    void Place(detail::ColliderEntry& e);
    void CreateBody(detail::BodyEntry& b);
    void RebuildBody(detail::BodyEntry& b);
    void TeleportBody(detail::BodyEntry& b);
    void ApplyGravity(detail::BodyEntry& b);
    void WakeBodiesNear(const detail::ColliderEntry& e);

    // the step
    void ApplyMoves();
    void Step(float dt);
    void WriteBack();
    void UpdateTriggers();
    void MarkTriggerDirty(detail::ColliderEntry& e);
    bool Qualifies(const detail::ColliderEntry& a, const detail::ColliderEntry& b) const;
    bool Overlap(detail::ColliderEntry& a, detail::ColliderEntry& b);
    enum class TriggerCall { Enter, Stay, Exit };
    void Deliver(TriggerCall call, Collider& receiver, Collider& other);
    void DeliverStays(const std::vector<detail::PairKey>& justEntered);

    // walking the broadphase; f(ColliderEntry&) for every collider whose bounds may be touched
    template <class F>
    void ForEachInBox(Vector3 min, Vector3 max, F&& f);
    template <class F>
    void ForEachOnRay(Vector3 from, Vector3 to, F&& f);
    // For the nearest hit: the static tree nearest box first, then the loose colliders and the
    // bodies; boxes that start beyond the best hit so far are skipped. test(ColliderEntry&)
    // returns the entry's hit distance, or a negative number for none.
    template <class F>
    float NearestOnRay(Vector3 origin, Vector3 dir, float maxDistance, F&& test);

    // the static tree and the loose list
    detail::StaticTree tree;
    std::vector<detail::ColliderEntry*> loose;
    long long stepCount = 0;
    void TrackForRays(detail::ColliderEntry& e, bool firstSync);
    void ForgetForRays(detail::ColliderEntry& e);
    void MaybeRebuildTree();

    // the entry a Bullet object stands for (a body's solid child by its index), or null
    detail::ColliderEntry* EntryOf(const btCollisionObject* obj, int childIndex) const;
};

// ---- templates ----

namespace detail {
inline bool BoxesOverlap(const ColliderShape& s, Vector3 min, Vector3 max) {
    return s.boundsMin.x <= max.x && s.boundsMax.x >= min.x && s.boundsMin.y <= max.y && s.boundsMax.y >= min.y &&
           s.boundsMin.z <= max.z && s.boundsMax.z >= min.z;
}

template <class F>
struct BoxVisitor : btBroadphaseAabbCallback {
    BoxVisitor(F& fn, Vector3 mn, Vector3 mx) : f(fn), min(mn), max(mx) {}
    bool process(const btBroadphaseProxy* proxy) override {
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (obj->getUserIndex() == kColliderEntry) {
            f(*static_cast<ColliderEntry*>(obj->getUserPointer()));
        } else if (obj->getUserIndex() == kBodyEntry) {
            auto* body = static_cast<BodyEntry*>(obj->getUserPointer());
            for (ColliderEntry* e : body->solids)
                if (BoxesOverlap(e->shape, min, max)) f(*e);
        }
        return true;
    }
    F& f;
    Vector3 min, max;
};

template <class F>
struct RayVisitor : btBroadphaseRayCallback {
    RayVisitor(F& fn, Vector3 from, Vector3 to) : f(fn), origin(from) {
        Vector3 d = to - from;
        float len = d.Magnitude();
        dir = len > 0 ? d / len : Vector3{};
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
        }
        m_lambda_max = len;
    }
    bool process(const btBroadphaseProxy* proxy) override {
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (obj->getUserIndex() == kColliderEntry) {
            f(*static_cast<ColliderEntry*>(obj->getUserPointer()));
        } else if (obj->getUserIndex() == kBodyEntry) {
            for (ColliderEntry* e : static_cast<BodyEntry*>(obj->getUserPointer())->solids) f(*e);
        }
        return true;
    }
    F& f;
    Vector3 origin, dir;
};
}  // namespace detail

template <class F>
void PhysicsWorld::Impl::ForEachInBox(Vector3 min, Vector3 max, F&& f) {
    detail::BoxVisitor<F> v(f, min, max);
    broadphase.aabbTest(detail::ToBt(min), detail::ToBt(max), v);
}

template <class F>
float PhysicsWorld::Impl::NearestOnRay(Vector3 origin, Vector3 dir, float maxDistance, F&& test) {
    float inv[3];
    for (int i = 0; i < 3; ++i) inv[i] = dir[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / dir[i];
    float best = maxDistance;
    auto visit = [&](detail::ColliderEntry& e) {
        float t = test(e);
        if (t >= 0 && t < best) best = t;
    };
    tree.Nearest(origin, inv, best, visit);
    auto boundsHit = [&](const ColliderShape& s) {
        float t0 = 0, t1 = best;
        for (int i = 0; i < 3; ++i) {
            float a = (s.boundsMin[i] - origin[i]) * inv[i], b = (s.boundsMax[i] - origin[i]) * inv[i];
            t0 = std::max(t0, std::min(a, b));
            t1 = std::min(t1, std::max(a, b));
        }
        return t0 <= t1;
    };
    for (detail::ColliderEntry* e : loose)
        if (boundsHit(e->shape)) visit(*e);
    for (auto& b : bodies)
        for (detail::ColliderEntry* e : b->solids)
            if (boundsHit(e->shape)) visit(*e);
    return best;
}

template <class F>
void PhysicsWorld::Impl::ForEachOnRay(Vector3 from, Vector3 to, F&& f) {
    detail::RayVisitor<F> v(f, from, to);
    broadphase.rayTest(detail::ToBt(from), detail::ToBt(to), v);
}

}  // namespace engine
