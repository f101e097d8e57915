#pragma once
// Physics queries on the current world (World::Current()), and the physics type registration.
//
//   engine::RaycastHit hit;
//   if (engine::Physics::Raycast(camera.position(), camera.forward(), hit, 3.0f, LayersToCheck)) ...
//
// Every query first brings the physics world up to date with transforms moved since the last
// query or step (nothing to do when nothing moved), so it sees the scene as it is now.
// Layer masks are bit sets of layers (LayerMask::GetMask({"Default", "Hologram"})). A ray that
// starts inside a collider does not hit that collider. Hits and colliders handed out are valid
// until the end of the frame; keep a Ref to hold one longer.
#include <limits>
#include <vector>

#include "engine/core/layers.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/ray.h"
#include "engine/physics/rigidbody.h"

namespace engine {

// Whether a query hits trigger colliders.
enum class QueryTriggerInteraction {
    UseGlobal,  // as Physics::queriesHitTriggers() says (true unless changed)
    Ignore,
    Collide,
};

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point{};
    Vector3 normal{};  // of the surface hit, facing the ray
    float distance = 0;

    Rigidbody* rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
    GameObject* gameObject() const { return collider ? &collider->gameObject() : nullptr; }
    Transform* transform() const { return collider ? &collider->transform() : nullptr; }
};

namespace Physics {

inline constexpr LayerMask IgnoreRaycastLayer = LayerMask::Of(Layer(2));
inline constexpr LayerMask DefaultRaycastLayers = ~IgnoreRaycastLayer;  // every layer but "Ignore Raycast"
inline constexpr LayerMask AllLayers = LayerMask::Everything();
inline constexpr float Infinity = std::numeric_limits<float>::infinity();

// The nearest hit within maxDistance on the mask's layers. Colliders the filters leave out are
// looked through: the nearest one that passes is found behind them.
bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Infinity,
             LayerMask layerMask = DefaultRaycastLayers, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity, LayerMask layerMask = DefaultRaycastLayers,
             QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
bool Raycast(const Ray& ray, float maxDistance = Infinity, LayerMask layerMask = DefaultRaycastLayers,
             QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

// Every hit within maxDistance, nearest first (one per collider).
std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = Infinity,
                                   LayerMask layerMask = DefaultRaycastLayers,
                                   QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Infinity, LayerMask layerMask = DefaultRaycastLayers,
                                   QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

// Every collider touching or inside the sphere, in the order the colliders were created.
std::vector<Collider*> OverlapSphere(Vector3 center, float radius, LayerMask layerMask = AllLayers,
                                     QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
// Whether any collider touches the sphere.
bool CheckSphere(Vector3 center, float radius, LayerMask layerMask = DefaultRaycastLayers,
                 QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

Vector3 gravity();  // (0, -9.81, 0) unless changed
void SetGravity(Vector3 g);
bool queriesHitTriggers();
void SetQueriesHitTriggers(bool hit);

// Brings the physics world up to date with the transforms now (queries and steps do it anyway).
void SyncTransforms();

}  // namespace Physics

// Registers "BoxCollider", "SphereCollider", "CapsuleCollider", "Rigidbody" and
// "CharacterController" with their scene fields.
void RegisterPhysicsTypes();

}  // namespace engine
