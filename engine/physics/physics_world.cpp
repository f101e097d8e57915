/*
 * Mirrors the engine's colliders and rigid bodies in a Bullet world, steps that world, and answers
 * trigger events and spatial queries from it. Changes are first only marked, through the pending
 * list, dirty flags and transform versions; Sync then applies them, so the step and the queries
 * run it before reading anything. A fixed step goes Sync, ApplyMoves, Step, WriteBack, Sync,
 * UpdateTriggers, and that order matters. A body's solid colliders become children of its compound
 * shape, while other colliders enter the world as objects of their own. For rays, colliders placed
 * as their own objects sit either in a static tree or in a loose list.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/core/fault.h"
#include "engine/physics/physics_internal.h"

namespace engine {

using namespace detail;

namespace {

constexpr float kMaxRayLength = 100000.0f;  // longer rays are cut here
// Used for colliders and bodies alike. Bullet by default multiplies the friction of the two
// touching objects, so a contact here works with 0.6 * 0.6 = 0.36.
constexpr float kFriction = 0.6f;

// The lower id goes first, so a pair has one key whichever side finds it: ids 7 and 3 give {3, 7}
// in both orders. UpdateTriggers relies on this when both colliders of a pair have moved.
PairKey KeyOf(const Collider& a, const Collider& b) {
    uint64_t x = a.InstanceId(), y = b.InstanceId();
    return x < y ? PairKey{x, y} : PairKey{y, x};
}

std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& s) {
    switch (s.kind) {
        case ColliderShape::Kind::Box: {
            auto box = std::make_unique<btBoxShape>(ToBt(s.halfExtents));
            // The margin sits inside the box; keep it well below the thinnest side.
            float thinnest = std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
            // A half extent of 0.1 gives a margin of 0.02, while 1.0 is capped at 0.04; the cap
            // takes over from a thinnest half extent of 0.2 upwards.
            box->setMargin(std::min(0.04f, 0.2f * thinnest));
            return box;
        }
        case ColliderShape::Kind::Sphere:
            return std::make_unique<btSphereShape>(s.radius);
        case ColliderShape::Kind::Capsule: {
            // Bullet's capsule height is the distance between the cap centres, without the caps,
            // so the total length is h plus twice the radius. Axis 0 is X and 2 is Z; any other
            // value falls through to Bullet's default, Y.
            float h = 2 * s.halfHeight;
            if (s.localAxis == 0) return std::make_unique<btCapsuleShapeX>(s.radius, h);
            if (s.localAxis == 2) return std::make_unique<btCapsuleShapeZ>(s.radius, h);
            return std::make_unique<btCapsuleShape>(s.radius, h);
        }
    }
    return nullptr;
}

// Centre, rotation and bounds are left out on purpose: a collider that merely moved keeps its
// Bullet shape, and UpdateCollider makes a new one when a size, the kind or the capsule axis
// differs.
bool SameDimensions(const ColliderShape& a, const ColliderShape& b) {
    return a.kind == b.kind && a.halfExtents == b.halfExtents && a.radius == b.radius && a.halfHeight == b.halfHeight &&
           a.localAxis == b.localAxis;
}

// Relative poses recomputed from moving transforms carry rounding noise; only a real change
// should rebuild a body.
bool NearlySame(const btTransform& a, const btTransform& b) {
    // The squared length limit of 1e-8 means a shift of 0.0001 units. The absolute value is needed
    // because q and -q are the same rotation; the dot product is the cosine of half the angle
    // between them, so the limit lets through about 0.07 degrees.
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-8f && std::fabs(a.getRotation().dot(b.getRotation())) > 1.0f - 2e-7f;
}

btTransform PoseOf(const Transform& t) { return btTransform(ToBt(t.rotation()), ToBt(t.position())); }

// Exact on purpose, unlike NearlySame: WriteBack uses it to leave the transform of a resting body
// untouched, while even the smallest real motion still gets written.
bool SamePose(const btTransform& a, const btTransform& b) {
    return a.getOrigin() == b.getOrigin() && a.getBasis()[0] == b.getBasis()[0] && a.getBasis()[1] == b.getBasis()[1] &&
           a.getBasis()[2] == b.getBasis()[2];
}

bool OnLayers(const Collider& c, LayerMask mask) { return mask.Contains(c.gameObject().layer()); }

}  // namespace

// ---------------- the Bullet world ----------------

PhysicsWorld::Impl::Impl(PhysicsWorld& s) : self(s) {
    world.setGravity(ToBt(self.gravity_));
    // Static and sleeping objects keep their bounds until we move them ourselves.
    world.setForceUpdateAllAabbs(false);
    // Pairs are found once per step rather than on every insert and move: loading thousands of
    // static colliders would otherwise pay for pair searches nobody needs.
    broadphase.m_deferedcollide = true;
}

// Bullet keeps plain pointers to these objects and does not own them, so they must leave the world
// before the entries that hold them are destroyed.
PhysicsWorld::Impl::~Impl() {
    // Colliders and bodies leave when switched off, so normally nothing is left here.
    for (auto& e : colliders)
        if (e->inWorld) world.removeCollisionObject(&e->object);
    for (auto& b : bodies)
        if (b->inWorld) world.removeRigidBody(b->body.get());
}

// Created in the constructor body, when the other members are already initialised, because the
// Impl constructor reads gravity_ through its reference.
PhysicsWorld::PhysicsWorld() { impl_ = std::make_unique<Impl>(*this); }

PhysicsWorld::~PhysicsWorld() = default;

int PhysicsWorld::colliderCount() const { return static_cast<int>(impl_->colliders.size()); }

// Setting the world's gravity is not enough: RebuildBody flags each body to ignore it, so every
// existing body is given its own value here. Sleeping ones are woken, or they would go on resting
// under the old gravity. Bodies not yet created pick the value up in RebuildBody.
void PhysicsWorld::SetGravity(Vector3 g) {
    gravity_ = g;
    impl_->world.setGravity(ToBt(g));
    for (auto& b : impl_->bodies)
        if (b->body) {
            impl_->ApplyGravity(*b);
            if (!b->rb->isKinematic()) b->body->activate(true);
        }
}

void PhysicsWorld::SyncTransforms() { impl_->Sync(); }

// ---------------- membership ----------------

void PhysicsWorld::Impl::AddCollider(Collider& c) {
    // An entry marks a collider that is already registered, so a second call does nothing.
    // Registering builds no shape and puts nothing in the Bullet world; NeedsWork queues that for
    // the next Sync.
    if (c.entry_) return;
    auto e = std::make_unique<ColliderEntry>();
    e->owner = this;
    e->collider = &c;
    e->transform = &c.transform();
    e->isController = dynamic_cast<CharacterController*>(&c) != nullptr;
    // Bullet hands this pointer back in callbacks. Entries are held by unique_ptr, so their
    // addresses stay the same when the colliders vector grows or swaps slots.
    e->object.setUserPointer(e.get());
    e->object.setUserIndex(kColliderEntry);
    e->object.setFriction(kFriction);
    e->slot = colliders.size();
    c.entry_ = e.get();
    if (e->isController) ++controllers;
    // watches runs parallel to colliders: index i in both must mean the same collider, since Sync
    // scans one and then updates the other. Push, swap and pop them together.
    watches.push_back({e->transform, 0});
    NeedsWork(*e);
    colliders.push_back(std::move(e));
}

void PhysicsWorld::Impl::NeedsWork(ColliderEntry& e) {
    structureDirty = true;
    // pendingSlot is the entry's index in pending, or -1. It keeps an entry from being queued
    // twice and lets RemoveCollider take it out without a search.
    if (e.pendingSlot >= 0) return;
    e.pendingSlot = static_cast<int>(pending.size());
    pending.push_back(&e);
}

// Undoes every link to the entry before it is destroyed: pairs, body, Bullet world, ray
// structures, dirty and pending lists. Handlers run last, when the bookkeeping is consistent
// again, because they may call back into this world.
void PhysicsWorld::Impl::RemoveCollider(Collider& c, bool notify) {
    ColliderEntry* e = c.entry_;
    if (!e) return;

    std::vector<Collider*> others;  // parties that had heard the enter
    for (auto it = pairs.begin(); it != pairs.end();) {
        if (it->second.a == &c || it->second.b == &c) {
            // A pair whose enter was not yet delivered is dropped silently, so nobody hears an
            // exit without an enter.
            if (it->second.announced) others.push_back(it->second.a == &c ? it->second.b : it->second.a);
            it = pairs.erase(it);
        } else {
            ++it;
        }
    }

    if (e->body) {
        std::erase(e->body->attached, e);
        if (e->solidPart) {
            std::erase(e->body->solids, e);
            e->body->rebuild = true;
        }
    }
    if (e->inWorld) world.removeCollisionObject(&e->object);
    ForgetForRays(*e);
    if (e->dirtySlot >= 0) {
        size_t d = static_cast<size_t>(e->dirtySlot);
        // Removal by moving the last element into the gap. If the entry is itself the last one, it
        // is written over itself and then popped, which works without a special case.
        triggerDirty[d] = triggerDirty.back();
        triggerDirty[d]->dirtySlot = static_cast<int>(d);
        triggerDirty.pop_back();
    }
    if (e->btShape) retiredShapes.push_back(std::move(e->btShape));  // a compound may still hold it
    if (e->isController) --controllers;
    if (e->pendingSlot >= 0) {
        size_t p = static_cast<size_t>(e->pendingSlot);
        pending[p] = pending.back();
        pending[p]->pendingSlot = static_cast<int>(p);
        pending.pop_back();
    }
    // The slot is copied first because pop_back destroys the entry that e points to. After that
    // line only c may be used.
    size_t slot = e->slot;
    std::swap(colliders[slot], colliders.back());
    std::swap(watches[slot], watches.back());
    colliders[slot]->slot = slot;
    colliders.pop_back();
    watches.pop_back();
    c.entry_ = nullptr;
    structureDirty = true;
    movedSinceStep = true;

    if (!notify || others.empty()) return;
    // The collider is out of the world by now; a handler that looks finds it gone.
    bool ownSideHears = !c.IsDestroyPending() && c.gameObject().activeInHierarchy() && !c.gameObject().IsDestroyPending();
    // Both sides are held as references that can turn null, since any handler may destroy either
    // collider. They are tested again before each delivery.
    Ref<Collider> leaving(&c);
    std::vector<Ref<Collider>> otherRefs(others.begin(), others.end());  // before any handler runs
    for (Ref<Collider>& other : otherRefs) {
        if (other && leaving) Deliver(TriggerCall::Exit, *other, *leaving);
        if (ownSideHears && other && leaving) Deliver(TriggerCall::Exit, *leaving, *other);
    }
}

void PhysicsWorld::Impl::AddBody(Rigidbody& rb) {
    if (rb.entry_) return;
    auto b = std::make_unique<BodyEntry>();
    b->owner = this;
    b->rb = &rb;
    b->transform = &rb.transform();
    b->slot = bodies.size();
    rb.entry_ = b.get();
    bodies.push_back(std::move(b));
    // Colliders below this object may now belong to the new body instead of none or one further
    // up. They are only marked; ResolveAttachment decides in the next Sync, which also creates the
    // Bullet body.
    for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>(true))
        if (c->entry_) {
            c->entry_->attachDirty = true;
            NeedsWork(*c->entry_);
        }
    structureDirty = true;
    movedSinceStep = true;
}

void PhysicsWorld::Impl::RemoveBody(Rigidbody& rb) {
    BodyEntry* b = rb.entry_;
    if (!b) return;
    if (b->body) {
        // The velocities are saved in the component, and CreateBody reads them back, so a body
        // that is removed and added again continues with the motion it had.
        rb.velocity_ = FromBt(b->body->getLinearVelocity());
        rb.angularVelocity_ = FromBt(b->body->getAngularVelocity());
    }
    // Its colliders stay behind; the next sync makes them static or gives them to a body above.
    for (ColliderEntry* e : b->attached) {
        e->body = nullptr;
        e->solidPart = false;
        e->attachDirty = true;
        // This must be set here. With e->body already null, ResolveAttachment returns early when
        // it finds no other body, and without the flag the collider would not be placed in the
        // world as a static object.
        e->placeDirty = true;
        NeedsWork(*e);
        MarkTriggerDirty(*e);
    }
    if (b->inWorld) world.removeRigidBody(b->body.get());
    size_t slot = b->slot;
    std::swap(bodies[slot], bodies.back());
    bodies[slot]->slot = slot;
    bodies.pop_back();
    rb.entry_ = nullptr;
    structureDirty = true;
    movedSinceStep = true;
}

void PhysicsWorld::Impl::ColliderChanged(ColliderEntry& e) {
    // Forces a new Bullet shape in the next Sync even if the dimensions compare equal.
    e.shapeDirty = true;
    NeedsWork(e);
}

void PhysicsWorld::Impl::BodyChanged(BodyEntry& b) {
    b.rebuild = true;
    structureDirty = true;
}

// ---------------- keeping up with transforms ----------------

void PhysicsWorld::Impl::Sync() {
    // A changed count says that some transform moved, not which one, so it leads to the scan of
    // watches below. With no movement and no structural change Sync ends here, which keeps
    // repeated calls from queries cheap.
    bool anyMoved = self.world().transformChangeCount() != syncedChangeCount;
    if (!anyMoved && !structureDirty) return;
    structureDirty = false;
    std::vector<ColliderEntry*> work;
    work.swap(pending);
    for (ColliderEntry* e : work) {
        // Reset before the work is done, so that the entry can be queued again in the new, empty
        // pending list.
        e->pendingSlot = -1;
        if (e->attachDirty) ResolveAttachment(*e);
        if (e->shapeDirty || e->placeDirty || !e->synced) UpdateCollider(*e);
    }
    if (anyMoved) {
        ++self.stats_.scans;
        for (size_t i = 0; i < watches.size(); ++i) {
            // Entries handled in the pending loop already carry the current version, so they are
            // not updated a second time.
            if (watches[i].transform->worldVersion() == watches[i].version) continue;
            ColliderEntry& e = *colliders[i];
            ResolveAttachment(e);  // it may have a new parent
            UpdateCollider(e);
        }
    }
    // Bodies come after colliders because RebuildBody reads the shapes, local poses and solids
    // lists that the loops above bring up to date. CreateBody sets rebuild, so a new body enters
    // the world in this same pass.
    for (size_t i = 0; i < bodies.size(); ++i) {
        BodyEntry& b = *bodies[i];
        if (!b.body) {
            CreateBody(b);
        } else if (b.transform->worldVersion() != b.syncedVersion) {
            TeleportBody(b);
        }
        if (b.rebuild) RebuildBody(b);
    }
    // Safe only after the body loop: until then an old compound may still point to a shape that
    // was replaced or whose collider was removed.
    retiredShapes.clear();
    MaybeRebuildTree();
    self.stats_.treeColliders = tree.live();
    self.stats_.looseColliders = static_cast<int>(loose.size());
    if (insertsSinceOptimize > 256) {
        // Many objects arrived (a scene load): rebalance Bullet's trees once. Top-down with
        // small bottom-up groups: the default groups cost a cubic search each.
        for (btDbvt& set : broadphase.m_sets) set.optimizeTopDown(8);
        insertsSinceOptimize = 0;
    }
    syncedChangeCount = self.world().transformChangeCount();
}

void PhysicsWorld::Impl::ResolveAttachment(ColliderEntry& e) {
    e.attachDirty = false;
    BodyEntry* found = nullptr;
    if (!e.isController) {
        // Starts at the collider's own object and climbs, so the nearest registered body wins. A
        // character controller is never attached to one, even beneath a rigid body.
        for (Transform* t = e.transform; t && !found; t = t->parent()) {
            Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>();
            if (rb && rb->entry_) found = rb->entry_;
        }
    }
    if (found == e.body) return;
    if (e.body) {
        std::erase(e.body->attached, &e);
        if (e.solidPart) {
            std::erase(e.body->solids, &e);
            e.body->rebuild = true;
            // Cleared so that Place sees a change and adds the collider to the solids of the new
            // body; attached lists all of a body's colliders, solids the non-trigger ones.
            e.solidPart = false;
        }
    }
    e.body = found;
    if (found) found->attached.push_back(&e);
    e.placeDirty = true;
    MarkTriggerDirty(e);
}

// Brings one collider in line with its component and transform. The pose is set before Place,
// which derives the local pose from it, and the version is stored towards the end so that the next
// scan skips this collider until it moves again.
void PhysicsWorld::Impl::UpdateCollider(ColliderEntry& e) {
    const bool firstSync = !e.synced;
    ColliderShape s = e.collider->WorldShape();
    bool trigger = !e.isController && e.collider->isTrigger();
    if (!e.btShape || e.shapeDirty || !SameDimensions(s, e.shape)) {
        if (e.btShape) retiredShapes.push_back(std::move(e.btShape));
        e.btShape = MakeShape(s);
        e.placeDirty = true;
    }
    if (trigger != e.isTrigger) e.placeDirty = true;
    e.shape = s;
    e.isTrigger = trigger;
    e.synced = true;
    e.shapeDirty = false;
    btTransform pose(ToBt(s.rotation), ToBt(s.center));
    e.object.setWorldTransform(pose);
    e.object.setInterpolationWorldTransform(pose);
    if (e.placeDirty) Place(e);
    if (e.inWorld) {
        // The world does not refresh bounds of static objects by itself, so a moved one would
        // still be found at its old place without this call. A new or moved solid also wakes the
        // bodies around it; a trigger cannot push anything and need not.
        world.updateSingleAabb(&e.object);
        if (!e.isTrigger) WakeBodiesNear(e);
    }
    if (e.solidPart) {
        // When body and collider move together the local pose stays the same: a body going from x
        // = 5 to 8 and its collider from 7 to 10 keep an offset of 2, and the costly rebuild is
        // avoided.
        btTransform local = PoseOf(*e.body->transform).inverse() * pose;
        if (!NearlySame(local, e.localToBody)) {
            e.localToBody = local;
            e.body->rebuild = true;
        }
    }
    watches[e.slot].version = e.transform->worldVersion();
    ++self.stats_.poseUpdates;
    movedSinceStep = true;
    MarkTriggerDirty(e);
    TrackForRays(e, firstSync);
}

// ---------------- the static tree ----------------

namespace {
constexpr long long kSettleSteps = 50;  // a collider that moved joins the tree after standing still this long
constexpr int kMinRebuild = 32;         // ...once at least this many (and a sixteenth of the tree) are waiting

// Triggers on a body and controllers are expected to keep moving, so they stay in the loose list
// for good; a body's solid parts are not in the world on their own and fail the first test.
bool TreeMaterial(const ColliderEntry& e) { return e.inWorld && !e.isController && !e.body; }
}  // namespace

// Runs after each update of a collider. The tree holds fixed bounds, so a collider that was
// updated leaves it and waits in the loose list until MaybeRebuildTree takes it back.
void PhysicsWorld::Impl::TrackForRays(ColliderEntry& e, bool firstSync) {
    if (e.treeSlot >= 0) {
        tree.Remove(e.treeSlot);
        e.treeSlot = -1;
    }
    if (!e.inWorld) {  // a body's solid part: the ray cast reaches it through the body
        ForgetForRays(e);
        return;
    }
    if (e.looseSlot < 0) {
        e.looseSlot = static_cast<int>(loose.size());
        loose.push_back(&e);
    }
    // A collider seen for the first time counts as settled at once, so a freshly loaded scene can
    // go straight into the tree. One that moves at step 100 has to wait until step 150, and each
    // further move starts the wait anew.
    e.settlesAt = firstSync ? 0 : stepCount + kSettleSteps;
}

void PhysicsWorld::Impl::ForgetForRays(ColliderEntry& e) {
    if (e.treeSlot >= 0) {
        tree.Remove(e.treeSlot);
        e.treeSlot = -1;
    }
    if (e.looseSlot >= 0) {
        size_t slot = static_cast<size_t>(e.looseSlot);
        loose[slot] = loose.back();
        loose[slot]->looseSlot = static_cast<int>(slot);
        loose.pop_back();
        e.looseSlot = -1;
    }
}

void PhysicsWorld::Impl::MaybeRebuildTree() {
    if (static_cast<int>(loose.size()) < kMinRebuild) return;
    int settled = 0;
    for (ColliderEntry* e : loose)
        if (TreeMaterial(*e) && e->settlesAt <= stepCount) ++settled;
    // The threshold grows with the tree to spread the cost of a full rebuild: with 160 live
    // colliders 32 must be waiting, with 3200 it takes 200.
    if (settled < std::max(kMinRebuild, tree.live() / 16)) return;
    std::vector<StaticTree::Item> items;
    items.reserve(static_cast<size_t>(tree.live() + settled));
    for (int slot = 0; slot < tree.slots(); ++slot)
        if (ColliderEntry* e = tree.At(slot)) items.push_back({e->shape.boundsMin, e->shape.boundsMax, e});
    std::vector<ColliderEntry*> stillLoose;
    for (ColliderEntry* e : loose) {
        if (TreeMaterial(*e) && e->settlesAt <= stepCount) {
            items.push_back({e->shape.boundsMin, e->shape.boundsMax, e});
            // An entry has a loose slot or a tree slot, not both. The callback given to Build
            // assigns a new tree slot to every item, old ones included, as the earlier numbers no
            // longer apply.
            e->looseSlot = -1;
        } else {
            e->looseSlot = static_cast<int>(stillLoose.size());
            stillLoose.push_back(e);
        }
    }
    loose.swap(stillLoose);
    ++self.stats_.treeRebuilds;
    tree.Build(std::move(items), [](ColliderEntry* e, int slot) { e->treeSlot = slot; });
    self.stats_.treeColliders = tree.live();
    self.stats_.looseColliders = static_cast<int>(loose.size());
}

// Decides how a collider takes part in the simulation. It is always taken out first, because
// Bullet fixes group and mask when an object is added, and so a changed role needs a new
// insertion.
void PhysicsWorld::Impl::Place(ColliderEntry& e) {
    e.placeDirty = false;
    bool solidPart = e.body && !e.isTrigger;
    if (e.inWorld) {
        world.removeCollisionObject(&e.object);
        e.inWorld = false;
    }
    e.object.setCollisionShape(e.btShape.get());
    if (e.body) {
        if (solidPart != e.solidPart) {
            if (solidPart) {
                e.body->solids.push_back(&e);
                e.localToBody = PoseOf(*e.body->transform).inverse() * e.object.getWorldTransform();
            } else {
                std::erase(e.body->solids, &e);
            }
            e.solidPart = solidPart;
        }
        e.body->rebuild = true;
    }
    // A solid part collides as a child of the body's compound. Adding its own object as well would
    // put the same shape into the world twice.
    if (solidPart) return;
    int group = kStatic, mask = kDynamic, flags = btCollisionObject::CF_STATIC_OBJECT;
    if (e.isTrigger) {
        group = kTrigger;
        mask = 0;  // triggers are the engine's business, not the solver's
        flags = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
    } else if (e.isController) {
        group = kController;
        flags = btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    e.object.setCollisionFlags(flags);
    world.addCollisionObject(&e.object, group, mask);
    // A controller stays awake so that bodies it walks into wake up; the rest never needs to be.
    e.object.forceActivationState(e.isController ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    e.inWorld = true;
    ++insertsSinceOptimize;
}

void PhysicsWorld::Impl::CreateBody(BodyEntry& b) {
    Rigidbody& rb = *b.rb;
    // Mass 1 and the empty shape are placeholders until RebuildBody sets the real values. There is
    // no motion state, so poses are exchanged directly with the body by TeleportBody, ApplyMoves
    // and WriteBack.
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &b.empty);
    info.m_friction = kFriction;
    info.m_linearSleepingThreshold = 0.1f;
    info.m_angularSleepingThreshold = 0.1f;
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b);
    b.body->setUserIndex(kBodyEntry);
    btTransform t = PoseOf(*b.transform);
    b.body->setWorldTransform(t);
    b.body->setInterpolationWorldTransform(t);
    b.body->setLinearVelocity(ToBt(rb.velocity_));
    b.body->setAngularVelocity(ToBt(rb.angularVelocity_));
    b.syncedVersion = b.transform->worldVersion();
    b.rebuild = true;
}

// Sets everything that depends on the component's settings or on the set of solid colliders. The
// body leaves the world during this time and is added again at the end with the group and mask
// that fit its new state.
void PhysicsWorld::Impl::RebuildBody(BodyEntry& b) {
    b.rebuild = false;
    if (b.inWorld) {
        world.removeRigidBody(b.body.get());
        b.inWorld = false;
    }
    auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.solids.size()));
    // Children are added in the order of solids, so EntryOf can turn a child index from Bullet
    // into a collider. Poses are relative to the body's transform, whose origin therefore serves
    // as the centre of mass.
    for (ColliderEntry* e : b.solids) compound->addChildShape(e->localToBody, e->btShape.get());
    bool hollow = b.solids.empty();
    // The body must get its new shape before the next line releases the old compound it was
    // pointing to.
    b.body->setCollisionShape(hollow ? static_cast<btCollisionShape*>(&b.empty) : compound.get());
    b.compound = std::move(compound);

    Rigidbody& rb = *b.rb;
    bool kinematic = rb.isKinematic_;
    // Bullet treats a mass of zero as immovable, so a dynamic body gets at least 0.0001.
    float mass = std::max(rb.mass_, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (!kinematic) {
        // Without colliders there is no shape to derive inertia from, so the body turns like a
        // solid sphere of radius 1, which has 2/5 of its mass as inertia: 0.8 for a mass of 2.
        if (hollow)
            inertia = btVector3(1, 1, 1) * (0.4f * mass);
        else
            b.compound->calculateLocalInertia(mass, inertia);
    }
    int flags = b.body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.body->setCollisionFlags(flags);
    b.body->setMassProps(kinematic ? 0.0f : mass, inertia);
    b.body->updateInertiaTensor();
    // Without this flag, adding the body to the world would overwrite its gravity with the
    // world's, and useGravity_ would have no effect.
    b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    ApplyGravity(b);
    // Bullet scales velocity by (1 - damping) to the power dt, so this form yields a decay of
    // exp(-drag * dt). A drag of 1 becomes a damping of about 0.632, which leaves about 37% of the
    // speed after one second. Negative drag counts as zero.
    b.body->setDamping(1.0f - std::exp(-std::max(0.0f, rb.drag_)), 1.0f - std::exp(-std::max(0.0f, rb.angularDrag_)));
    auto free = [&](RigidbodyConstraints f) { return HasFlags(rb.constraints_, f) ? 0.0f : 1.0f; };
    b.body->setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX), free(RigidbodyConstraints::FreezePositionY),
                                      free(RigidbodyConstraints::FreezePositionZ)));
    b.body->setAngularFactor(btVector3(free(RigidbodyConstraints::FreezeRotationX), free(RigidbodyConstraints::FreezeRotationY),
                                       free(RigidbodyConstraints::FreezeRotationZ)));
    if (kinematic) {
        b.body->setLinearVelocity(btVector3(0, 0, 0));
        b.body->setAngularVelocity(btVector3(0, 0, 0));
        b.body->forceActivationState(DISABLE_DEACTIVATION);
    } else if (b.body->getActivationState() == DISABLE_DEACTIVATION) {
        // A body that was kinematic until now must be able to fall asleep again. The forced call
        // is needed because Bullet's ordinary setter does not leave DISABLE_DEACTIVATION.
        b.body->forceActivationState(ACTIVE_TAG);
    }
    // A hollow body collides with nothing but stays in the world, so gravity and velocity still
    // move it. Kinematic bodies meet dynamic ones only; static objects and controllers do not stop
    // them.
    int group = hollow ? kInert : (kinematic ? kKinematic : kDynamic);
    int mask = hollow ? 0 : (kinematic ? kDynamic : (kStatic | kDynamic | kKinematic | kController));
    world.addRigidBody(b.body.get(), group, mask);
    b.inWorld = true;
    if (!kinematic) b.body->activate(true);
    movedSinceStep = true;
}

void PhysicsWorld::Impl::ApplyGravity(BodyEntry& b) {
    bool on = b.rb->useGravity_ && !b.rb->isKinematic_;
    b.body->setGravity(on ? ToBt(self.gravity_) : btVector3(0, 0, 0));
}

void PhysicsWorld::Impl::TeleportBody(BodyEntry& b) {
    btTransform t = PoseOf(*b.transform);
    b.body->setWorldTransform(t);
    // Setting both poses makes this a jump. For a kinematic body Bullet would otherwise derive a
    // velocity from the difference and fling away whatever it touches; ApplyMoves uses exactly
    // that difference.
    b.body->setInterpolationWorldTransform(t);
    if (!b.rb->isKinematic_) b.body->activate(true);
    if (b.inWorld) world.updateSingleAabb(b.body.get());
    b.syncedVersion = b.transform->worldVersion();
    movedSinceStep = true;
}

void PhysicsWorld::Impl::WakeBodiesNear(const ColliderEntry& e) {
    if (bodies.empty()) return;
    struct Waker : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (obj->getUserIndex() == kBodyEntry) {
                auto* body = static_cast<BodyEntry*>(obj->getUserPointer());
                if (body->body && !body->rb->isKinematic()) body->body->activate(true);
            }
            return true;
        }
    } waker;
    // The padding also reaches bodies resting with a small gap: a box whose top is at y = 1 wakes
    // those whose bounds begin at up to 1.05. Only bounds are compared, so a body nearby may be
    // woken needlessly, which does no harm.
    Vector3 pad{0.05f, 0.05f, 0.05f};
    broadphase.aabbTest(ToBt(e.shape.boundsMin - pad), ToBt(e.shape.boundsMax + pad), waker);
}

ColliderEntry* PhysicsWorld::Impl::EntryOf(const btCollisionObject* obj, int childIndex) const {
    if (!obj) return nullptr;
    if (obj->getUserIndex() == kColliderEntry) return static_cast<ColliderEntry*>(obj->getUserPointer());
    if (obj->getUserIndex() == kBodyEntry) {
        auto* body = static_cast<BodyEntry*>(obj->getUserPointer());
        if (body->solids.empty()) return nullptr;
        // Bullet may pass -1 or an index that no longer fits the list; the first solid then stands
        // for the whole body.
        if (childIndex < 0 || childIndex >= static_cast<int>(body->solids.size())) childIndex = 0;
        return body->solids[static_cast<size_t>(childIndex)];
    }
    return nullptr;
}

// ---------------- the step ----------------

void PhysicsWorld::FixedStep(World&, float dt) {
    ++impl_->stepCount;
    impl_->MaybeRebuildTree();  // colliders may have settled without anything else changing
    impl_->Sync();
    impl_->ApplyMoves();
    impl_->Step(dt);
    impl_->WriteBack();
    // Carries the poses written by WriteBack over to the colliders, so that UpdateTriggers tests
    // where things are after the step, not before it.
    impl_->Sync();
    impl_->UpdateTriggers();
}

void PhysicsWorld::Impl::ApplyMoves() {
    for (auto& bp : bodies) {
        BodyEntry& b = *bp;
        if (!b.body || (!b.hasMovePosition && !b.hasMoveRotation)) continue;
        // A request may set only one half; the other is taken from the current transform. The
        // flags are cleared right after, so each request is good for one step.
        Vector3 p = b.hasMovePosition ? b.movePosition : b.transform->position();
        Quaternion q = b.hasMoveRotation ? b.moveRotation : b.transform->rotation();
        b.hasMovePosition = b.hasMoveRotation = false;
        b.transform->SetPositionAndRotation(p, q);
        btTransform t(ToBt(q), ToBt(p));
        b.body->setWorldTransform(t);
        // A kinematic body keeps its previous pose as the start of the step, so the step gives it
        // the velocity of the move and it pushes what is in the way.
        if (!b.rb->isKinematic_) {
            b.body->setInterpolationWorldTransform(t);
            b.body->activate(true);
        }
        if (b.inWorld) world.updateSingleAabb(b.body.get());
        // Marks the new pose as already known. Otherwise a later Sync would treat the move as a
        // teleport.
        b.syncedVersion = b.transform->worldVersion();
        movedSinceStep = true;
    }
}

void PhysicsWorld::Impl::Step(float dt) {
    if (bodies.empty() || dt <= 0) return;
    bool needed = movedSinceStep;
    for (size_t i = 0; i < bodies.size() && !needed; ++i) {
        // With no change since the last step, a single awake dynamic body is enough to need one;
        // if all sleep, the simulation is skipped entirely.
        BodyEntry& b = *bodies[i];
        needed = b.inWorld && !b.rb->isKinematic_ && b.body->isActive();
    }
    movedSinceStep = false;
    if (!needed) return;
    // Zero substeps makes Bullet advance once by exactly dt, instead of gathering time in its own
    // fixed-step clock.
    world.stepSimulation(dt, 0);
    ++self.stats_.steps;
}

void PhysicsWorld::Impl::WriteBack() {
    for (auto& bp : bodies) {
        BodyEntry& b = *bp;
        if (!b.inWorld || b.rb->isKinematic_) continue;
        const btTransform& t = b.body->getWorldTransform();
        // Writing an unchanged pose would raise the transform change count and make the next Sync
        // scan all colliders for nothing.
        if (SamePose(t, PoseOf(*b.transform))) continue;
        b.transform->SetPositionAndRotation(FromBt(t.getOrigin()), FromBt(t.getRotation()));
        // The body already has this pose. Without the new version the following Sync would
        // teleport it and wake it again.
        b.syncedVersion = b.transform->worldVersion();
    }
}

// ---------------- triggers ----------------

void PhysicsWorld::Impl::MarkTriggerDirty(ColliderEntry& e) {
    if (e.dirtySlot >= 0) return;
    e.dirtySlot = static_cast<int>(triggerDirty.size());
    triggerDirty.push_back(&e);
}

// A pair counts when at least one side is a trigger and at least one can move, and when the two
// are on different objects and not on the same body. The null test matters, as two colliders
// without a body would otherwise seem to share one.
bool PhysicsWorld::Impl::Qualifies(const ColliderEntry& a, const ColliderEntry& b) const {
    if (!a.isTrigger && !b.isTrigger) return false;
    bool aMoves = a.isController || a.body, bMoves = b.isController || b.body;
    if (!aMoves && !bMoves) return false;
    if (&a.collider->gameObject() == &b.collider->gameObject()) return false;
    if (a.body && a.body == b.body) return false;
    return true;
}

bool PhysicsWorld::Impl::Overlap(ColliderEntry& a, ColliderEntry& b) {
    // The box test needs no Bullet call and drops most distant candidates before the exact one.
    if (!BoxesOverlap(a.shape, b.shape.boundsMin, b.shape.boundsMax)) return false;
    struct Touch : btCollisionWorld::ContactResultCallback {
        bool touching = false;
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            // Bullet also reports points that are merely close, with a positive distance. Touching
            // starts at zero.
            if (cp.getDistance() <= 0) touching = true;
            return 0;
        }
    } touch;
    ++self.stats_.pairTests;
    world.contactPairTest(&a.object, &b.object, touch);
    return touch.touching;
}

void PhysicsWorld::Impl::UpdateTriggers() {
    // If no collider changed, no overlap can have begun or ended, so the known pairs simply get
    // their stays.
    if (triggerDirty.empty()) {
        DeliverStays({});
        return;
    }
    std::vector<ColliderEntry*> dirty;
    // Swapped out so that colliders marked by handlers during this update are kept for the next
    // one.
    dirty.swap(triggerDirty);
    std::unordered_set<const Collider*> dirtyColliders;
    for (ColliderEntry* e : dirty) {
        e->dirtySlot = -1;
        dirtyColliders.insert(e->collider);
    }

    // Which pairs of a moved collider overlap now. A static collider can only pair with a trigger
    // that moves, a static trigger with anything that moves: without those, skip the search.
    bool anyMover = !bodies.empty() || controllers > 0;
    bool anyMovingTrigger = false;
    for (size_t i = 0; i < bodies.size() && !anyMovingTrigger; ++i)
        for (ColliderEntry* e : bodies[i]->attached) anyMovingTrigger = anyMovingTrigger || e->isTrigger;
    std::map<PairKey, PairState> now;
    for (ColliderEntry* d : dirty) {
        if (!d->synced) continue;
        bool moves = d->body || d->isController;
        if (!moves && !(d->isTrigger ? anyMover : anyMovingTrigger)) continue;
        ForEachInBox(d->shape.boundsMin, d->shape.boundsMax, [&](ColliderEntry& c) {
            if (&c == d || !Qualifies(*d, c)) return;
            PairKey key = KeyOf(*d->collider, *c.collider);
            // When both sides of a pair have moved the search meets it twice; the second time
            // needs no contact test.
            if (now.count(key)) return;
            if (!Overlap(*d, c)) return;
            bool dFirst = d->collider->InstanceId() < c.collider->InstanceId();
            now[key] = PairState{dFirst ? d->collider : c.collider, dFirst ? c.collider : d->collider, false};
        });
    }

    std::vector<PairState> exits;
    for (auto it = pairs.begin(); it != pairs.end();) {
        // Pairs without a changed collider were not searched for, so their absence from now says
        // nothing and they are kept.
        bool involved = dirtyColliders.count(it->second.a) || dirtyColliders.count(it->second.b);
        if (involved && !now.count(it->first)) {
            if (it->second.announced) exits.push_back(it->second);
            it = pairs.erase(it);
        } else {
            ++it;
        }
    }
    std::vector<PairKey> enters;
    // emplace fails for a pair that already exists, which leaves its announced flag alone; only
    // new pairs are listed as enters.
    for (auto& [key, state] : now)
        if (pairs.emplace(key, state).second) enters.push_back(key);

    // Callbacks may switch colliders off or destroy objects: check before every delivery.
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> exitRefs;
    // The ended pairs are already erased, so a handler that removes one of these colliders does
    // not cause a second exit.
    for (const PairState& p : exits) exitRefs.emplace_back(p.a, p.b);
    for (auto& [a, b] : exitRefs) {
        if (a && b) Deliver(TriggerCall::Exit, *a, *b);
        if (a && b) Deliver(TriggerCall::Exit, *b, *a);
    }
    for (const PairKey& key : enters) {
        auto it = pairs.find(key);
        if (it == pairs.end() || it->second.announced) continue;
        // Set before the calls, so that a handler which removes one of the colliders makes
        // RemoveCollider send the matching exit. The other side's enter is then skipped, because
        // the pair is gone.
        it->second.announced = true;
        Ref<Collider> a(it->second.a), b(it->second.b);
        if (a && b) Deliver(TriggerCall::Enter, *a, *b);
        if (a && b && pairs.count(key)) Deliver(TriggerCall::Enter, *b, *a);
    }
    DeliverStays(enters);
}

namespace {
// Whether anything on the receiving side (the collider's object, and its rigid body's object
// when that is another) would hear OnTriggerStay.
bool HearsStay(const Collider& receiver) {
    auto hears = [](const GameObject& go) {
        for (const auto& c : go.components())
            if (c->hearsTriggerStay()) return true;
        return false;
    };
    if (hears(receiver.gameObject())) return true;
    const Rigidbody* rb = receiver.attachedRigidbody();
    // Looks at the same two objects that Deliver addresses; keep both in step, or stays would be
    // dropped for a listener on the body.
    return rb && &rb->gameObject() != &receiver.gameObject() && hears(rb->gameObject());
}
}  // namespace

void PhysicsWorld::Impl::DeliverStays(const std::vector<PairKey>& justEntered) {
    // The pairs that overlapped before this step and still do; the enter of this step's new
    // pairs stands for their first stay. Most pairs have nobody listening: skip them cheaply.
    std::vector<std::pair<PairKey, std::pair<Ref<Collider>, Ref<Collider>>>> stays;
    for (const auto& [key, state] : pairs) {
        if (!state.announced || std::find(justEntered.begin(), justEntered.end(), key) != justEntered.end()) continue;
        const bool aHears = HearsStay(*state.a), bHears = HearsStay(*state.b);
        if (!aHears && !bHears) continue;
        // A null reference marks a side that has no listener. The list is filled before any call
        // because a handler may erase from pairs, which would break this loop.
        stays.push_back({key, {aHears ? state.a : nullptr, bHears ? state.b : nullptr}});
    }
    // Callbacks may end pairs or destroy objects: check before every delivery.
    for (auto& [key, parties] : stays) {
        auto it = pairs.find(key);
        if (it == pairs.end()) continue;
        Ref<Collider> a(it->second.a), b(it->second.b);
        if (parties.first && a && b) Deliver(TriggerCall::Stay, *a, *b);
        if (parties.second && a && b && pairs.count(key)) Deliver(TriggerCall::Stay, *b, *a);
    }
}

// Calls the components on the collider's object first, then those on its rigid body's object if
// that is a different one. Inactive objects and those about to be destroyed are passed over.
void PhysicsWorld::Impl::Deliver(TriggerCall call, Collider& receiver, Collider& other) {
    Ref<GameObject> targets[2] = {&receiver.gameObject(), nullptr};
    if (Rigidbody* rb = receiver.attachedRigidbody(); rb && &rb->gameObject() != &receiver.gameObject())
        targets[1] = &rb->gameObject();
    Ref<Collider> otherRef(&other);
    for (Ref<GameObject>& target : targets) {
        GameObject* go = target.get();
        if (!go || !go->activeInHierarchy() || go->IsDestroyPending()) continue;
        // A copy of the list, held by reference objects, because a handler may add or destroy
        // components while it is being walked.
        std::vector<Ref<Component>> components;
        for (Component* c : go->GetComponents<Component>()) components.emplace_back(c);
        for (Ref<Component>& r : components) {
            Component* c = r.get();
            Collider* o = otherRef.get();
            // Without the other collider there is nothing left to report, so the whole delivery
            // ends; a receiving component that is gone just gets skipped.
            if (!o) return;
            if (!c) continue;
            switch (call) {
                case TriggerCall::Enter: Fault::Contain(*c, "OnTriggerEnter", [c, o] { c->OnTriggerEnter(*o); }); break;
                case TriggerCall::Stay:
                    if (c->hearsTriggerStay()) Fault::Contain(*c, "OnTriggerStay", [c, o] { c->OnTriggerStay(*o); });
                    break;
                case TriggerCall::Exit: Fault::Contain(*c, "OnTriggerExit", [c, o] { c->OnTriggerExit(*o); }); break;
            }
        }
    }
}

// ---------------- queries ----------------

namespace {
bool HitsTriggers(QueryTriggerInteraction q, bool global) {
    return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && global);
}
}  // namespace

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask layerMask, QueryTriggerInteraction q) {
    Vector3 d = ray.direction.Normalized();
    // Written as a negated comparison so that NaN is refused together with negative distances. A
    // zero direction has no normal form and cannot hit anything.
    if (d.SqrMagnitude() == 0 || !(maxDistance >= 0)) return false;
    // Picks up transforms moved since the last step, so a query sees the scene as it is now.
    impl_->Sync();
    float len = std::min(maxDistance, kMaxRayLength);
    bool triggers = HitsTriggers(q, queriesHitTriggers_);
    float best = Mathf::Infinity;
    ColliderEntry* bestEntry = nullptr;
    Vector3 bestNormal;
    impl_->NearestOnRay(ray.origin, d, len, [&](ColliderEntry& e) {
        if (e.isTrigger && !triggers) return -1.0f;
        float t = 0;
        Vector3 n;
        // The shape first: it needs only the entry, the layer needs the object.
        if (!RayShape(e.shape, ray.origin, d, t, n) || t > len || t > best) return -1.0f;
        if (!OnLayers(*e.collider, layerMask)) return -1.0f;
        // At equal distance the lower id wins, so the result does not depend on the order of
        // visits. bestEntry is set by then: t is at most len, which is finite, and can equal best
        // only after a first hit.
        if (t < best || (t == best && e.collider->InstanceId() < bestEntry->collider->InstanceId())) {
            best = t;
            bestEntry = &e;
            bestNormal = n;
        }
        return t;
    });
    // On a miss, hit keeps whatever the caller had in it.
    if (!bestEntry) return false;
    hit.collider = bestEntry->collider;
    hit.distance = best;
    hit.point = ray.origin + d * best;
    hit.normal = bestNormal;
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, LayerMask layerMask, QueryTriggerInteraction q) {
    std::vector<RaycastHit> hits;
    Vector3 d = ray.direction.Normalized();
    if (d.SqrMagnitude() == 0 || !(maxDistance >= 0)) return hits;
    impl_->Sync();
    float len = std::min(maxDistance, kMaxRayLength);
    bool triggers = HitsTriggers(q, queriesHitTriggers_);
    impl_->ForEachOnRay(ray.origin, ray.origin + d * len, [&](ColliderEntry& e) {
        if (e.isTrigger && !triggers) return;
        if (!OnLayers(*e.collider, layerMask)) return;
        float t = 0;
        Vector3 n;
        if (!RayShape(e.shape, ray.origin, d, t, n) || t > len) return;
        hits.push_back(RaycastHit{e.collider, ray.origin + d * t, n, t});
    });
    // Colliders are visited in no useful order; the id breaks ties so that equal distances come
    // out the same way each time.
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.collider->InstanceId() < b.collider->InstanceId();
    });
    return hits;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 center, float radius, LayerMask layerMask, QueryTriggerInteraction q) {
    std::vector<Collider*> found;
    if (!(radius >= 0)) return found;
    impl_->Sync();
    bool triggers = HitsTriggers(q, queriesHitTriggers_);
    Vector3 r{radius, radius, radius};
    // The box around the sphere only narrows the choice: for a radius of 2 its corners lie about
    // 3.46 from the centre, so SphereTouches must confirm each candidate. A radius of zero is
    // allowed and tests a point.
    impl_->ForEachInBox(center - r, center + r, [&](ColliderEntry& e) {
        if (e.isTrigger && !triggers) return;
        if (!OnLayers(*e.collider, layerMask)) return;
        if (SphereTouches(e.shape, center, radius)) found.push_back(e.collider);
    });
    std::sort(found.begin(), found.end(), [](Collider* a, Collider* b) { return a->InstanceId() < b->InstanceId(); });
    return found;
}

bool PhysicsWorld::CheckSphere(Vector3 center, float radius, LayerMask layerMask, QueryTriggerInteraction q) {
    if (!(radius >= 0)) return false;
    impl_->Sync();
    bool triggers = HitsTriggers(q, queriesHitTriggers_);
    bool any = false;
    Vector3 r{radius, radius, radius};
    impl_->ForEachInBox(center - r, center + r, [&](ColliderEntry& e) {
        // The walk is not stopped at the first match; testing any first makes the remaining visits
        // return at once and keeps a found match from being overwritten.
        if (any || (e.isTrigger && !triggers) || !OnLayers(*e.collider, layerMask)) return;
        any = SphereTouches(e.shape, center, radius);
    });
    return any;
}

}  // namespace engine
