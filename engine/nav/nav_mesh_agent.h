#pragma once
// A walker on the navigation mesh, moved by the world's NavMeshSystem (see nav_mesh_system.h
// for when in the frame that happens).
//
//   agent->SetDestination(seat);       // true: accepted; the path comes at a coming update
//   ...
//   if (!agent->pathPending() && agent->remainingDistance() <= 0.3f) { /* arrived */ }
//
// Enabled (component enabled, object active): the agent is in the crowd, placed on the mesh
// nearest its transform; its position and heading are written back to the transform every
// update. Moving the transform while enabled puts the agent down at the new place (as Warp,
// keeping the destination). Disabled: out of the crowd, the path forgotten, the transform left
// alone; enabling again starts from wherever the transform is then.
//
// Path, as read after SetDestination:
//   pathPending        true from SetDestination until a navigation update plans the path: the
//                      next one, unless more requests are waiting than an update plans
//                      (NavMeshSettings::maxPathsPerUpdate), which are served in order.
//   hasPath            a path to the destination exists; stays true after arrival, until
//                      ResetPath, a new unreachable destination, Warp or disabling.
//   remainingDistance  the length still to walk along the path; +infinity while the path is
//                      pending and whenever there is no path, so "<= some distance" only holds
//                      for an agent that really is that close. Exact while the agent may be
//                      within NavMeshSettings::exactRemainingWithin of its destination;
//                      farther off it is a lower bound (the path's next corners, then a
//                      straight line) that is itself beyond that distance, so any test
//                      "<= d" with d up to it gives the answer the exact length would.
//   A destination off the mesh (on top of furniture, say) is walked to its nearest walkable
//   point within the system's destinationExtents; destination() then reads that point.
//   An unreachable destination (no walkable surface within the system's destinationExtents,
//   or on a part of the mesh not connected to the agent's) gives no path: the agent stands
//   where it is, hasPath is false, pathStatus is PathInvalid, remainingDistance infinite, and
//   a warning names the agent. Agents never walk part of the way, so pathStatus is never
//   PathPartial.
// The agent stops where remainingDistance drops to stoppingDistance (or reaches the point when
// that is 0); pushed away by others, it walks back.
#include <limits>

#include "engine/core/registry.h"

namespace engine {

class NavMeshSystem;

enum class ObstacleAvoidanceType {
    NoObstacleAvoidance,
    LowQualityObstacleAvoidance,
    MedQualityObstacleAvoidance,
    GoodQualityObstacleAvoidance,
    HighQualityObstacleAvoidance,
};

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

}  // namespace engine

TTU_ENUM_NAMES(engine::ObstacleAvoidanceType, "NoObstacleAvoidance", "LowQualityObstacleAvoidance",
               "MedQualityObstacleAvoidance", "GoodQualityObstacleAvoidance",
               "HighQualityObstacleAvoidance");

namespace engine {

class NavMeshAgent : public Component {
public:
    static void Bind(Binder<NavMeshAgent>& b);
    NavMeshAgent() = default;
    ~NavMeshAgent() override;

    // ---- tuning (read every navigation update) ----
    float speed = 3.5f;          // metres per second
    float angularSpeed = 120.0f; // degrees per second, for turning the transform
    float acceleration = 8.0f;   // metres per second squared
    float stoppingDistance = 0.0f;
    // Brake ahead of the stopping point at the acceleration limit; off, the agent keeps its
    // speed until it stops there (on its last two radii it eases in either way).
    bool autoBraking = true;
    float radius = 0.3f;
    float height = 1.8f;
    float baseOffset = 0.0f;     // transform height above the mesh
    bool isStopped = false;      // true: halts at once and keeps its path; false: walks on
    bool updatePosition = true;  // write the position to the transform
    bool updateRotation = true;  // turn the transform toward the walking direction
    // Steering around other agents. Off, the agent keeps to its path as in a queue: it follows a
    // walker going its way at a close gap (a crowd boarding an aisle flows best so), steps round
    // an agent standing or coming the other way, and is kept apart from the others by pushing.
    // Either way it keeps clear of obstacles (NavMeshObstacle).
    ObstacleAvoidanceType obstacleAvoidanceType = ObstacleAvoidanceType::LowQualityObstacleAvoidance;
    float separationWeight = 2.0f;  // how hard agents keep apart

    // ---- requests ----
    // False (with a warning) when the agent is not enabled or no mesh is near it.
    bool SetDestination(Vector3 target);
    // Puts the agent on the mesh at the nearest point to pos, dropping its path. False when no
    // mesh is near pos (the agent stays where it was).
    bool Warp(Vector3 pos);
    void ResetPath();

    // ---- state ----
    // The requested point until the path is computed, then that point moved onto the mesh.
    Vector3 destination() const { return destination_; }
    bool pathPending() const { return pathPending_; }
    bool hasPath() const { return hasPath_ && !pathPending_; }
    NavMeshPathStatus pathStatus() const { return pathStatus_; }
    float remainingDistance() const;
    Vector3 velocity() const;
    // Placed on the mesh (tries to place it if it is waiting to be).
    bool isOnNavMesh() const;
    // Standing behind another agent that walks ahead of it, until the gap opens; an agent that
    // steers round no one is left out of the crowd's steering meanwhile.
    bool isWaiting() const { return held_; }
    // The next corner the agent walks toward; its own position when it has no path.
    Vector3 steeringTarget() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavMeshSystem;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    NavMeshSystem* system_ = nullptr;
    int listIndex_ = -1;     // in the system's agent list
    int crowdIndex_ = -1;    // in the crowd; -1: not on the mesh
    int placeTriedGeneration_ = -1;
    uint64_t placeTriedVersion_ = 0;
    uint64_t writtenVersion_ = 0;  // transform version after the last write
    Vector3 written_{};            // position last written (or read at placement)
    bool writePending_ = false;
    Vector3 destination_{};
    Vector3 target_{};            // the destination on the mesh
    unsigned int targetRef_ = 0;  // its polygon
    bool pathPending_ = false;
    bool queued_ = false;  // in the system's path queue (the entry is dropped if no longer pending)
    bool hasPath_ = false;
    bool arrived_ = false;
    bool held_ = false;  // waiting behind another agent walking the same way
    float speedLimit_ = kInfinity;  // from the gap ahead (Follow)
    int asideSense_ = 0;            // stepping round a body: +1 or -1 about it, 0 when not
    bool appliedStopped_ = false;
    NavMeshPathStatus pathStatus_ = NavMeshPathStatus::PathInvalid;
    mutable float remaining_ = kInfinity;
    mutable bool remainingExact_ = true;
    float appliedSpeed_ = -1;
    float appliedAccel_ = -1;
    float appliedRadius_ = -1;
    float appliedHeight_ = -1;
    float appliedSeparation_ = -1;
    int appliedAvoidance_ = -1;
};

}  // namespace engine
