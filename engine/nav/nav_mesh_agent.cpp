/*
 * Connects an agent component to its world's navigation system and the Detour crowd. Enabling
 * registers the agent, but it gets a place in the crowd only when first used, so a negative
 * listIndex_ means unregistered and a negative crowdIndex_ not yet placed. Path requests and warps
 * go through the system, while velocity and steering are read straight from the crowd agent.
 */
#include "engine/nav/nav_mesh_agent.h"

#include <DetourCrowd.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh_system.h"

namespace engine {

// Names are given apart from the member pointers, so renaming a C++ member leaves its bound name
// as it was.
void NavMeshAgent::Bind(Binder<NavMeshAgent>& b) {
    b.Field("speed", &NavMeshAgent::speed);
    b.Field("angularSpeed", &NavMeshAgent::angularSpeed);
    b.Field("acceleration", &NavMeshAgent::acceleration);
    b.Field("stoppingDistance", &NavMeshAgent::stoppingDistance);
    b.Field("autoBraking", &NavMeshAgent::autoBraking);
    b.Field("radius", &NavMeshAgent::radius);
    b.Field("height", &NavMeshAgent::height);
    b.Field("baseOffset", &NavMeshAgent::baseOffset);
    b.Field("isStopped", &NavMeshAgent::isStopped);
    b.Field("updatePosition", &NavMeshAgent::updatePosition);
    b.Field("updateRotation", &NavMeshAgent::updateRotation);
    b.Field("obstacleAvoidanceType", &NavMeshAgent::obstacleAvoidanceType);
    b.Field("separationWeight", &NavMeshAgent::separationWeight);
    b.Method("SetDestination", &NavMeshAgent::SetDestination);
    b.Method("Warp", &NavMeshAgent::Warp);
    b.Method("ResetPath", &NavMeshAgent::ResetPath);
}

NavMeshAgent::~NavMeshAgent() {
    // OnDisable does not itself reset system_, so this call can follow an earlier Unregister for
    // the same agent.
    if (system_) system_->Unregister(*this);
}

void NavMeshAgent::OnEnable() {
    system_ = &NavMeshSystem::Of(world());
    system_->Register(*this);
}

void NavMeshAgent::OnDisable() {
    if (system_) system_->Unregister(*this);
}

bool NavMeshAgent::SetDestination(Vector3 target) {
    if (!isActiveAndEnabled() || !system_ || listIndex_ < 0) {
        Log::Warning("NavMeshAgent on '" + gameObject().name() +
                     "': SetDestination needs an enabled agent on an active object");
        return false;
    }
    if (crowdIndex_ < 0 && !system_->Place(*this)) {
        Log::Warning("NavMeshAgent on '" + gameObject().name() +
                     "': SetDestination needs the agent on a navigation mesh, and there is none near it");
        return false;
    }
    // RequestPath is handed only the agent, so the target has to be stored first.
    destination_ = target;
    system_->RequestPath(*this);
    // True means the request was made, not that a path was found.
    return true;
}

bool NavMeshAgent::Warp(Vector3 pos) {
    if (!isActiveAndEnabled() || !system_ || listIndex_ < 0) return false;
    system_->EnsureBuilt();
    // The old path is dropped before the move, so even a warp that fails leaves the agent without
    // it.
    pathPending_ = false;
    system_->ClearPath(*this);
    if (!system_->PlaceAt(*this, pos)) {
        // Off the mesh: stay where the agent was.
        system_->Place(*this);
        return false;
    }
    transform().SetPosition(written_);
    // Read after SetPosition, so the recorded version includes this write.
    writtenVersion_ = transform().worldVersion();
    writePending_ = false;
    return true;
}

void NavMeshAgent::ResetPath() {
    pathPending_ = false;
    if (system_) system_->ClearPath(*this);
    hasPath_ = false;
    remaining_ = kInfinity;
}

float NavMeshAgent::remainingDistance() const {
    // Infinity while a path is pending keeps an arrival test such as remainingDistance() <=
    // stoppingDistance from passing too early.
    if (pathPending_ || !hasPath_) return kInfinity;
    // Far off, the bound from the crowd's corners answers; near the goal, the exact length.
    if (!remainingExact_ && system_ && remaining_ <= system_->settings().exactRemainingWithin) {
        // The exact length is cached, so repeated calls reuse it while remainingExact_ stays set.
        remaining_ = system_->ExactRemaining(*this);
        remainingExact_ = true;
    }
    return remaining_;
}

Vector3 NavMeshAgent::velocity() const {
    if (crowdIndex_ < 0 || !system_ || !system_->crowd_) return {};
    // vel is the crowd's actual velocity, not the one the agent desires.
    const float* v = system_->crowd_->getAgent(crowdIndex_)->vel;
    return {v[0], v[1], v[2]};
}

bool NavMeshAgent::isOnNavMesh() const {
    if (crowdIndex_ >= 0) return true;
    if (!system_ || listIndex_ < 0) return false;
    // Placing is deferred until the agent is first used; asking counts as use.
    return system_->Place(const_cast<NavMeshAgent&>(*this));
}

Vector3 NavMeshAgent::steeringTarget() const {
    if (crowdIndex_ >= 0 && hasPath() && system_->crowd_) {
        const dtCrowdAgent* ag = system_->crowd_->getAgent(crowdIndex_);
        // cornerVerts packs three floats per corner, nearest first, so these three are the next
        // turn. With no corners the target itself is used.
        if (ag->ncorners > 0) return {ag->cornerVerts[0], ag->cornerVerts[1], ag->cornerVerts[2]};
        return target_;
    }
    // Without a path the agent's own position is returned, so the direction to it is zero.
    return transform().position();
}

}  // namespace engine
