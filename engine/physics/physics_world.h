#pragma once
// The physics world of one engine World: world.System<PhysicsWorld>(). Colliders and rigid
// bodies join it when enabled; the static queries in physics.h use the current world's.
//
// Each fixed step: transforms moved since the last look are picked up (kinematic bodies follow
// them, dynamic bodies are teleported), the simulation advances by the fixed step, moving bodies'
// poses are written back to their Transforms, and trigger pairs are compared with the previous
// step's to report enters and exits (see collider.h for the rules).
//
// Keeping up with transforms costs one comparison when nothing moved anywhere; otherwise one
// version check per collider, and work only for those that moved. The simulation is skipped in
// steps where no dynamic body is awake and nothing moved. The nearest-hit ray cast walks a
// compact tree of the colliders that stand still (rebuilt when enough have settled after moving
// or arriving) and tests the others one by one.
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace engine {

class PhysicsWorld : public WorldSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    int Order() const override { return -100; }  // steps before the other systems' fixed step
    void FixedStep(World& world, float dt) override;

    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask layerMask, QueryTriggerInteraction q);
    std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, LayerMask layerMask, QueryTriggerInteraction q);
    std::vector<Collider*> OverlapSphere(Vector3 center, float radius, LayerMask layerMask, QueryTriggerInteraction q);
    bool CheckSphere(Vector3 center, float radius, LayerMask layerMask, QueryTriggerInteraction q);

    Vector3 gravity() const { return gravity_; }
    void SetGravity(Vector3 g);
    bool queriesHitTriggers() const { return queriesHitTriggers_; }
    void SetQueriesHitTriggers(bool hit) { queriesHitTriggers_ = hit; }

    void SyncTransforms();

    // Work counters, for tests and benchmarks.
    struct Stats {
        long long scans = 0;         // syncs that looked through every collider for moves
        long long poseUpdates = 0;   // collider poses rewritten
        long long steps = 0;         // simulation steps run
        long long pairTests = 0;     // exact trigger overlap tests
        long long treeRebuilds = 0;  // rebuilds of the static colliders' ray tree
        int treeColliders = 0;       // colliders in that tree now
        int looseColliders = 0;      // colliders the ray cast tests one by one (moving, or new)
    };
    const Stats& stats() const { return stats_; }
    int colliderCount() const;

    struct Impl;

private:
    friend class Collider;
    friend class Rigidbody;
    friend class CharacterController;
    std::unique_ptr<Impl> impl_;
    Vector3 gravity_{0, -9.81f, 0};
    bool queriesHitTriggers_ = true;
    Stats stats_;
};

}  // namespace engine
