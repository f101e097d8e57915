/*
 * Searches for a floor position from which a standing player could aim at an item.
 * FindStandingSpot turns the item's enabled colliders into a few aim points, then tries rings of
 * growing radius around the item, snapping each candidate to the navigation mesh and testing it
 * for body room and for a clear ray from eye height. The Aim passed in supplies reach, layers, eye
 * height and body radius; PlayerAim fills one from the current player. Nothing is kept between
 * calls, so an answer holds only for the scene as it stood at that moment.
 */
#include "kit/items/reach.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/world.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_system.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "kit/player/hero_player_script.h"

namespace Corvale::Reach {

namespace {

// Passengers, walkers and the player move on; they hide nothing for good.
bool Passing(const engine::Collider& c) {
    const engine::GameObject& go = c.gameObject();
    return go.CompareTag("NPC") || go.CompareTag("Player") || dynamic_cast<const engine::CharacterController*>(&c) ||
           go.GetComponent<engine::NavMeshAgent>() != nullptr;
}

// An inactive item gives an empty list, which FindStandingSpot takes to mean that no spot exists.
std::vector<const engine::Collider*> OwnColliders(const engine::GameObject& item) {
    std::vector<const engine::Collider*> out;
    if (!item.activeInHierarchy()) return out;
    for (const engine::Collider* c : item.GetComponents<engine::Collider>())
        if (c->enabled()) out.push_back(c);
    return out;
}

// Points of the item the crosshair may rest on: each shape's middle, a little above it and a
// little to each side.
std::vector<engine::Vector3> AimPoints(const std::vector<const engine::Collider*>& colliders) {
    std::vector<engine::Vector3> points;
    for (const engine::Collider* c : colliders) {
        const engine::Vector3 lo = c->boundsMin(), hi = c->boundsMax();
        const engine::Vector3 mid = (lo + hi) * 0.5f;
        // Offsets of 0.6 of the half size keep the extra points inside the bounds: a box 1 m tall
        // centred at y = 1 has half.y = 0.5, so its raised point lies at y = 1.3, below the top at
        // 1.5.
        const engine::Vector3 half = (hi - lo) * 0.5f;
        points.push_back(mid);
        points.push_back(mid + engine::Vector3{0, half.y * 0.6f, 0});
        points.push_back(mid + engine::Vector3{half.x * 0.6f, 0, 0});
        points.push_back(mid - engine::Vector3{half.x * 0.6f, 0, 0});
        points.push_back(mid + engine::Vector3{0, 0, half.z * 0.6f});
        points.push_back(mid - engine::Vector3{0, 0, half.z * 0.6f});
    }
    return points;
}

// Room for a standing body: nothing solid but what moves on where the legs and chest would be.
bool HasRoom(engine::Vector3 spot, const Aim& aim) {
    // With the default radius of 0.3 the test spheres measure 0.24 and sit 0.45 and 1.215 above
    // the spot. The lower one thus starts 0.21 up, so the floor itself does not count as an
    // obstacle.
    const float r = aim.bodyRadius * 0.8f;
    for (float up : {aim.bodyRadius + 0.15f, aim.eyeHeight * 0.75f}) {
        for (const engine::Collider* c : engine::Physics::OverlapSphere(spot + engine::Vector3{0, up, 0}, r,
                                                                        engine::Physics::AllLayers,
                                                                        engine::QueryTriggerInteraction::Ignore))
            if (!Passing(*c)) return false;
    }
    return true;
}

// The first hit that is not passed over decides, so the loop depends on RaycastAll listing hits
// from near to far. The hit must belong to the item's own object; a collider on a child object
// blocks the view like any other.
bool SeesItem(engine::Vector3 eye, engine::Vector3 point, const engine::GameObject& item, const Aim& aim) {
    const engine::Vector3 towards = point - eye;
    if (towards.Magnitude() > aim.distance) return false;
    for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(eye, towards, aim.distance, aim.layers)) {
        if (Passing(*hit.collider)) continue;
        return &hit.collider->gameObject() == &item;
    }
    return false;
}

}  // namespace

bool CanTell(engine::World& world) {
    engine::NavMeshSystem& nav = engine::NavMeshSystem::Of(world);
    return nav.built() || nav.sourceCount() > 0;
}

Aim PlayerAim() {
    Aim aim;
    const HeroPlayerScript* player = HeroPlayerScript::Instance.get();
    if (!player) return aim;
    aim.distance = player->distance;
    aim.layers = player->LayersToCheck;
    // A camera that is not below the player in the hierarchy says nothing about the player's eyes,
    // so the default height stays.
    if (const engine::Camera* cam = engine::Camera::main())
        if (cam->transform().IsChildOf(player->transform()))
            aim.eyeHeight = cam->transform().position().y - player->transform().position().y;
    if (const engine::CharacterController* body = player->characterController.get()) aim.bodyRadius = body->radius();
    return aim;
}

std::optional<engine::Vector3> FindStandingSpot(const engine::GameObject& item, const Aim& aim) {
    const std::vector<const engine::Collider*> colliders = OwnColliders(item);
    // The bounds below are seeded from the first collider, so the list must not be empty past this
    // point.
    if (colliders.empty()) return std::nullopt;
    const std::vector<engine::Vector3> points = AimPoints(colliders);
    engine::Vector3 lo = colliders.front()->boundsMin(), hi = colliders.front()->boundsMax();
    for (const engine::Collider* c : colliders) {
        const engine::Vector3 a = c->boundsMin(), b = c->boundsMax();
        lo = {std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z)};
        hi = {std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z)};
    }
    const engine::Vector3 middle = (lo + hi) * 0.5f;

    engine::NavMeshSystem& nav = engine::NavMeshSystem::Of(item.world());
    std::vector<engine::Vector3> tried;
    constexpr int kAround = 16;
    // Rings run from the middle outwards, so the spot returned comes from the innermost ring that
    // works. With a reach of 2.5 the radii are 0, 0.35 and so on to 2.45: one candidate at the
    // centre, where all angles coincide, plus seven rings of 16.
    for (float r = 0; r <= aim.distance; r += 0.35f) {
        for (int i = 0; i < (r == 0 ? 1 : kAround); ++i) {
            const float a = 2 * engine::Mathf::PI * static_cast<float>(i) / kAround;
            const engine::Vector3 near{middle.x + r * std::cos(a), lo.y, middle.z + r * std::sin(a)};
            engine::Vector3 spot;
            // Straight down to the floor under the item or beside it (an overhead bin is seen
            // from the aisle below).
            if (!nav.SamplePosition(near, aim.eyeHeight + 1.0f, spot)) continue;
            // Neighbouring candidates can snap to nearly the same mesh point. One within 0.1 m of
            // an earlier spot (0.01 squared) is skipped.
            bool seen = false;
            for (const engine::Vector3& t : tried) seen = seen || (t - spot).SqrMagnitude() < 0.01f;
            if (seen) continue;
            // Recorded before the tests, so a spot that fails them is not tested again from
            // another candidate.
            tried.push_back(spot);
            if (!HasRoom(spot, aim)) continue;
            const engine::Vector3 eye = spot + engine::Vector3{0, aim.eyeHeight, 0};
            for (const engine::Vector3& p : points)
                if (SeesItem(eye, p, item, aim)) return spot;
        }
    }
    return std::nullopt;
}

}  // namespace Corvale::Reach
