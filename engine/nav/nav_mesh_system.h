#pragma once
// The navigation mesh of a world and the crowd that walks its agents.
//
//   engine::BuildNavMesh(world);                       // after a scene load
//   auto* agent = go->AddComponent<engine::NavMeshAgent>();
//   agent->SetDestination({3, 0, 12});                 // walked during the next updates
//
// The mesh is built from the enabled NavMeshSource boxes on active objects (Recast, in tiles of
// 64 cells). It is built by Build(), and otherwise on first use: the first navigation update,
// query or agent request after the sources changed. A build that yields no walkable surface
// logs a warning; agents then stay off the mesh. Pieces of the mesh that are not joined are told
// apart at build time, so a destination on another piece is refused at once.
//
// Each navigation update (the systems' Update phase of the frame, after routines):
//   1. agents whose transform was moved by someone else are put back on the mesh there;
//   2. requested destinations get their paths (pathPending ends here), in the order they were
//      asked for and no more than settings().maxPathsPerUpdate of them: a crowd that is sent
//      off together gets its paths over the next few updates instead of all in one frame;
//   3. the crowd moves every agent with a path (steering, separation, optional avoidance).
//      Walkers keep a queue's distance: one coming up behind another walking its way slows to
//      the gap ahead and, close behind it, stands until the gap opens again, as people in a
//      queue do, instead of pushing it on (a crowd squeezing into an aisle would otherwise shove
//      the ones ahead into the rows beside it, and overlap). An agent standing in a queue is left
//      out of the crowd's steering altogether until the one ahead moves on. A body standing in
//      the way (an agent that arrived or is stopped, one coming the other way, an obstacle) is
//      stepped round where the floor allows, else waited before. Overlaps left are pushed
//      apart; obstacles (NavMeshObstacle) push walkers out of their way and are never pushed;
//   4. arrivals are detected and positions and headings are written to the transforms.
// Nothing moves while game time stands still; paths are still computed then.
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/math/math.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtCrowd;

namespace engine {

class NavMeshAgent;
class NavMeshObstacle;

struct NavMeshSettings {
    // Voxel size of the build, metres. For very large scenes the cell grows so that the grid
    // stays within maxCells (build time grows with the cell count).
    float cellSize = 0.1f;
    float cellHeight = 0.05f;
    int maxCells = 1500000;
    // The agent the mesh is shaped for: the floor keeps agentRadius away from walls and
    // obstacles, needs agentHeight of headroom, and steps up to agentMaxClimb.
    float agentRadius = 0.3f;
    float agentHeight = 1.8f;
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45.0f;  // degrees
    // Islands smaller than this (square metres) are dropped.
    float minRegionArea = 0.08f;
    // How far (half box, metres) from a point the mesh is searched: when an agent is placed
    // and when a destination is moved onto the mesh. A destination farther than this from
    // any walkable surface cannot be reached.
    Vector3 placementExtents{1.0f, 2.0f, 1.0f};
    Vector3 destinationExtents{2.0f, 2.0f, 2.0f};
    // Agents the crowd makes room for at first; it grows as more agents come on.
    int initialAgentCapacity = 64;
    // Path searches one navigation update may run: new destinations and the next legs of long
    // walks together. Requests beyond it wait, in order, for the next updates.
    int maxPathsPerUpdate = 16;
    // remainingDistance is worked out exactly along the path once the agent may be this close
    // to its destination; farther off it reads a cheap lower bound (see nav_mesh_agent.h).
    float exactRemainingWithin = 2.0f;
};

class NavMeshSystem : public WorldSystem {
public:
    NavMeshSystem();
    ~NavMeshSystem() override;

    static NavMeshSystem& Of(World& world);

    // Settings take effect at the next build (changing them marks the mesh for one).
    const NavMeshSettings& settings() const { return settings_; }
    void SetSettings(const NavMeshSettings& s);

    // Builds the mesh from the sources now and puts every enabled agent back on it (walking
    // agents get their paths again). False when nothing walkable came out.
    bool Build();
    // The next use rebuilds the mesh.
    void MarkDirty() { dirty_ = true; }
    bool built() const { return mesh_ != nullptr; }
    int polygonCount() const { return polygonCount_; }
    // Bumped by every build, empty or not.
    int generation() const { return generation_; }

    // Nearest point on the mesh within maxDistance of source.
    bool SamplePosition(Vector3 source, float maxDistance, Vector3& hit);
    // The corner points of the shortest walk from one point to another (both moved onto the
    // mesh); true only when the walk reaches the end.
    bool CalculatePath(Vector3 from, Vector3 to, std::vector<Vector3>& corners);

    // Agents currently enabled (on the mesh or waiting to be placed), and enabled sources.
    int agentCount() const { return static_cast<int>(agents_.size()); }
    int obstacleCount() const { return static_cast<int>(obstacles_.size()); }
    // Agents the last navigation update left out of the crowd's steering, standing in a queue.
    int queuedLastUpdate() const { return queuedLastUpdate_; }
    int sourceCount() const { return enabledSources_; }
    int crowdCapacity() const { return crowdCapacity_; }
    // Path searches run by the last navigation update (never above maxPathsPerUpdate), and the
    // requests still waiting for theirs.
    int pathsPlannedLastUpdate() const { return plannedLastUpdate_; }
    int pathsWaiting() const { return static_cast<int>(pathQueue_.size()); }

    int Order() const override { return 10; }
    void Update(World& world) override;

private:
    friend class NavMeshAgent;
    friend class NavMeshObstacle;
    friend class NavMeshSource;
    struct Detour;
    struct Saved;

    // Builds when the sources changed (or before the first build, when agents need it).
    void EnsureBuilt();
    void Register(NavMeshAgent& agent);
    void Unregister(NavMeshAgent& agent);
    void Register(NavMeshObstacle& obstacle);
    void Unregister(NavMeshObstacle& obstacle);
    bool Place(NavMeshAgent& agent);                 // onto the mesh at its transform
    bool PlaceAt(NavMeshAgent& agent, Vector3 pos);  // false when no mesh is near pos
    void RemoveFromCrowd(NavMeshAgent& agent);
    void ComputePath(NavMeshAgent& agent);
    // Marks the agent's path pending and queues it for planning.
    void RequestPath(NavMeshAgent& agent);
    void DropRequest(NavMeshAgent& agent);
    void PlanQueued();
    void ExtendPath(NavMeshAgent& agent);
    void ClearPath(NavMeshAgent& agent);
    void AfterMove(NavMeshAgent& agent);
    float ExactRemaining(const NavMeshAgent& agent);
    void ApplyParams(NavMeshAgent& agent, bool force);
    // The bodies of this update (agents on the mesh, then obstacles) in a grid of cells.
    void GatherBodies();
    // Calls visit(body index) for every body in the cells around (x, z), each once.
    template <typename Visit>
    void ForNear(float x, float z, Visit&& visit) const;
    unsigned int CellKey(float x, float z) const;
    unsigned int CellHash(int cx, int cz) const;
    // Speed limits from the gap ahead, queue holds (held_) and steps aside.
    void Follow();
    void StepAside(float dt);
    // Held in a queue and steering round no one: skipped by the crowd's update.
    bool LeftOutOfCrowd(const NavMeshAgent& a) const;
    void Separate();
    void Unstick(float dt);
    void WriteTransform(NavMeshAgent& agent, float dt);
    void CreateCrowd(int capacity);
    void Grow();
    // Takes every agent out of the crowd (and frees it), then puts them back on the new one.
    std::vector<Saved> TakeOutAll();
    // Walking agents get their paths at once (planNow) or through the path queue.
    void PutBack(const std::vector<Saved>& saved, bool planNow);
    void FreeMesh();
    bool FindPoly(Vector3 pos, Vector3 extents, unsigned int& ref, Vector3& nearest) const;
    int IslandOf(unsigned int ref) const;
    int PolyIndex(unsigned int ref) const;  // across tiles

    World* world_ = nullptr;
    NavMeshSettings settings_;
    std::unique_ptr<Detour> dt_;
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    dtCrowd* crowd_ = nullptr;
    int crowdCapacity_ = 0;
    float crowdRadius_ = 0;  // the largest agent radius the crowd was made for
    int polygonCount_ = 0;
    int generation_ = 0;
    bool dirty_ = true;
    int enabledSources_ = 0;
    std::vector<NavMeshAgent*> agents_;
    std::vector<NavMeshObstacle*> obstacles_;
    struct Body {
        float x, y, z, radius, height;
        int agent;  // list index, or -1 for an obstacle
    };
    std::vector<Body> bodies_;
    std::vector<int> bodyOf_;      // by list index: the agent's body, -1 when off the mesh
    std::vector<int> cellStart_;   // grid buckets (a power of two), then one past the last
    std::vector<int> cellBodies_;  // body indices, bucket by bucket
    std::vector<unsigned int> cellKeys_;  // by body: its bucket
    std::vector<int> cellFill_;
    float cellSize_ = 1;
    unsigned int cellMask_ = 0;
    std::vector<float> headings_;  // by list index: x, z of the way a walker heads, else 0, 0
    std::vector<float> aside_;     // by list index: x, z of this update's step aside, per second
    int queuedLastUpdate_ = 0;
    std::vector<NavMeshAgent*> pathQueue_;  // waiting for a path, oldest first
    std::vector<int> blockers_;             // by list index: whom the agent waits behind
    std::vector<char> queueHeld_;           // by list index: standing in a queue (held_)
    std::vector<float> before_;             // by list index: position before the crowd moved
    std::vector<float> pushes_;             // by list index: x, z of this round's push apart
    int plannedThisUpdate_ = 0;
    int plannedLastUpdate_ = 0;
    std::vector<int> islands_;       // by polygon index across tiles
    std::vector<int> tilePolyBase_;  // first polygon index of each tile
};

// Builds the world's navigation mesh now (the scene loader calls this once a scene's objects
// exist). Quietly does nothing in a world with neither sources nor agents.
bool BuildNavMesh(World& world);

}  // namespace engine
