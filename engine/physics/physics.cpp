/*
 * Forwards the free query and settings functions to the PhysicsWorld of whichever world is current
 * at the moment of the call. Nothing is kept here: syncing with moved transforms, filtering by
 * layer and trigger, and sorting of results happen in PhysicsWorld, and default arguments come
 * from the declarations.
 */
#include "engine/physics/physics.h"

#include "engine/physics/physics_world.h"

namespace engine::Physics {

namespace {
// Looked up on each call instead of being held in a static, so a change of the current world takes
// effect with the next call.
PhysicsWorld& Current() { return World::Current().System<PhysicsWorld>(); }
}  // namespace

bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, LayerMask layerMask,
             QueryTriggerInteraction q) {
    return Current().Raycast(Ray(origin, direction), hit, maxDistance, layerMask, q);
}

bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask layerMask, QueryTriggerInteraction q) {
    return Current().Raycast(ray, hit, maxDistance, layerMask, q);
}

// For callers that just need yes or no. The hit is still worked out in full and then dropped, so
// this costs as much as the overload that returns it.
bool Raycast(const Ray& ray, float maxDistance, LayerMask layerMask, QueryTriggerInteraction q) {
    RaycastHit hit;
    return Current().Raycast(ray, hit, maxDistance, layerMask, q);
}

std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, LayerMask layerMask,
                                   QueryTriggerInteraction q) {
    return Current().RaycastAll(Ray(origin, direction), maxDistance, layerMask, q);
}

std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, LayerMask layerMask, QueryTriggerInteraction q) {
    return Current().RaycastAll(ray, maxDistance, layerMask, q);
}

std::vector<Collider*> OverlapSphere(Vector3 center, float radius, LayerMask layerMask, QueryTriggerInteraction q) {
    return Current().OverlapSphere(center, radius, layerMask, q);
}

bool CheckSphere(Vector3 center, float radius, LayerMask layerMask, QueryTriggerInteraction q) {
    return Current().CheckSphere(center, radius, layerMask, q);
}

Vector3 gravity() { return Current().gravity(); }
void SetGravity(Vector3 g) { Current().SetGravity(g); }
bool queriesHitTriggers() { return Current().queriesHitTriggers(); }
void SetQueriesHitTriggers(bool hit) { Current().SetQueriesHitTriggers(hit); }
void SyncTransforms() { Current().SyncTransforms(); }

}  // namespace engine::Physics
