#include "engine/nav/nav_mesh_system.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/log.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_obstacle.h"
#include "engine/nav/nav_mesh_source.h"

namespace engine {

namespace {

constexpr unsigned short kWalkFlag = 1;
// Path searches return at most this many polygons.
constexpr int kMaxPathPolys = 256;
// An agent's corridor holds one leg of its path, at most kLegPolys polygons (the crowd's own
// limit is 255); the next leg is planned when fewer than kExtendBelow are left. The crowd
// string-pulls the whole corridor each frame to find the next corners, so a long straight
// corridor costs every walker every frame: legs are kept short.
constexpr int kLegPolys = 48;
constexpr int kExtendBelow = 16;
constexpr int kMaxStraightPath = 256;
constexpr int kQueryNodes = 4096;
constexpr int kTileCells = 64;
// An agent with no stopping distance counts as arrived this close to the point: the crowd
// eases in and would otherwise only approach it.
constexpr float kArriveEpsilon = 0.01f;
// An arrived agent pushed this much beyond its stopping distance walks back.
constexpr float kResumeMargin = 0.25f;
// Slowest speed while braking, so a braking agent still gets there.
constexpr float kMinBrakeSpeed = 0.1f;
// An agent stands in the queue while another one walking its way is this close (gap between the
// two bodies, metres) ahead of it, and goes on once the gap opens wider than kQueueGo. Close
// gaps keep a boarding queue moving: each one wider costs the aisle a share of its flow.
constexpr float kQueueGap = 0.04f;
constexpr float kQueueGo = 0.08f;
constexpr float kAvoiderQueueGap = 0.12f;
constexpr float kAvoiderQueueGo = 0.2f;
// Rounds of pushing still-overlapping agents apart after the crowd moved them, and the overlap
// left alone (metres).
constexpr int kSeparateRounds = 2;
constexpr float kOverlapSlack = 0.005f;
// A walker following another keeps kQueueGap plus kHeadway seconds of its speed between them:
// its speed is limited to what the gap allows (in steps of kLimitStep), and it looks no further
// than kLookAhead (gap, metres) ahead.
constexpr float kHeadway = 0.05f;
constexpr float kLimitStep = 0.05f;
constexpr float kLookAhead = 0.6f;
// A body standing in the way within kAsideReach (gap) is stepped round at kAsideShare of the
// walker's speed, sideways, and approached no closer than kStandGap.
constexpr float kAsideReach = 0.5f;
constexpr float kAsideShare = 0.6f;
constexpr float kStandGap = 0.05f;
// A step aside that makes less than this share of its way is walled.
constexpr float kAsideWalled = 0.3f;
// Another walker heading at least this much the same way (cosine) is followed, else passed.
constexpr float kOncoming = 0.0f;
// Speed at which a walker with no room to step round an agent standing in its way presses on,
// nudging it aside (metres per second).
constexpr float kNudgeSpeed = 0.4f;
// Longest ring of agents waiting for one another that is looked for (and broken).
constexpr int kQueueRing = 64;
// Another agent is ahead in the queue when it is within this share of the two radii of the
// line the agent walks; farther aside, the two pass each other.
constexpr float kQueueAcross = 1.0f;

void ToF(Vector3 v, float* f) {
    f[0] = v.x;
    f[1] = v.y;
    f[2] = v.z;
}
Vector3 FromF(const float* f) { return {f[0], f[1], f[2]}; }

float HorizontalSqr(Vector3 v) { return v.x * v.x + v.z * v.z; }

// Length of the polyline from `from` through `count` points (x, y, z each); `last` ends at its
// final point.
float PolylineLength(Vector3 from, const float* points, int count, Vector3& last) {
    last = from;
    float d = 0;
    for (int i = 0; i < count; ++i) {
        Vector3 c = FromF(&points[i * 3]);
        d += (c - last).Magnitude();
        last = c;
    }
    return d;
}

// Stops a crowd agent dead: no coasting on at the acceleration limit.
void Halt(dtCrowdAgent& ag) {
    dtVset(ag.vel, 0, 0, 0);
    dtVset(ag.nvel, 0, 0, 0);
    dtVset(ag.dvel, 0, 0, 0);
}

std::string Describe(Vector3 v) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", static_cast<double>(v.x),
                  static_cast<double>(v.y), static_cast<double>(v.z));
    return text;
}

// Recast's own complaints go to our log as warnings.
class BuildContext : public rcContext {
public:
    BuildContext() : rcContext(true) {}

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR)
            Log::Warning("Navigation mesh build: " + std::string(msg, static_cast<size_t>(len)));
    }
};

// Box corners in the order x-, then y-, then z-bit, and the faces as corner quads with the
// outward normal of each face in the box's own space.
struct Face {
    int c[4];
    Vector3 normal;
};
constexpr Face kFaces[6] = {
    {{0, 4, 6, 2}, {-1, 0, 0}}, {{1, 3, 7, 5}, {1, 0, 0}},  {{0, 1, 5, 4}, {0, -1, 0}},
    {{2, 6, 7, 3}, {0, 1, 0}},  {{0, 2, 3, 1}, {0, 0, -1}}, {{4, 5, 7, 6}, {0, 0, 1}},
};

// An obstacle's volume: its footprint (convex, on x and z) and height range.
struct Solid {
    std::vector<float> hull;  // (x, 0, z) per corner
    float ymin, ymax;
    float bounds[4];  // x min, z min, x max, z max
};

struct Geometry {
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    std::vector<Solid> solids;
    int walkableTris = 0;
};

// Convex hull of points on the x-z plane (monotone chain).
std::vector<float> FootprintHull(std::vector<Vector3> pts) {
    std::sort(pts.begin(), pts.end(), [](Vector3 a, Vector3 b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
    auto cross = [](Vector3 o, Vector3 a, Vector3 b) { return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x); };
    std::vector<Vector3> hull(pts.size() * 2);
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0) --k;
        hull[k++] = pts[i - 1];
    }
    hull.resize(k > 1 ? k - 1 : k);
    std::vector<float> out;
    for (Vector3 v : hull) out.insert(out.end(), {v.x, 0.0f, v.z});
    return out;
}

void AddBox(Geometry& g, const NavMeshSource& s, float walkableCos) {
    const Transform& t = s.transform();
    Matrix4x4 m = t.localToWorldMatrix();
    Vector3 scale = t.lossyScale();
    Quaternion rot = t.rotation();
    int base = static_cast<int>(g.verts.size() / 3);
    std::vector<Vector3> corners;
    for (int i = 0; i < 8; ++i) {
        Vector3 local{s.center.x + ((i & 1) ? 0.5f : -0.5f) * s.size.x,
                      s.center.y + ((i & 2) ? 0.5f : -0.5f) * s.size.y,
                      s.center.z + ((i & 4) ? 0.5f : -0.5f) * s.size.z};
        Vector3 w = m.MultiplyPoint3x4(local);
        g.verts.insert(g.verts.end(), {w.x, w.y, w.z});
        corners.push_back(w);
    }
    if (s.area == NavArea::NotWalkable) {
        // Only a box's faces are rasterised, so a box taller than an agent would enclose a
        // floor of its own; the volume is cleared after rasterising.
        Solid solid{FootprintHull(corners), 1e30f, -1e30f, {1e30f, 1e30f, -1e30f, -1e30f}};
        for (Vector3 c : corners) {
            solid.ymin = std::min(solid.ymin, c.y);
            solid.ymax = std::max(solid.ymax, c.y);
            solid.bounds[0] = std::min(solid.bounds[0], c.x);
            solid.bounds[1] = std::min(solid.bounds[1], c.z);
            solid.bounds[2] = std::max(solid.bounds[2], c.x);
            solid.bounds[3] = std::max(solid.bounds[3], c.z);
        }
        if (solid.hull.size() >= 9) g.solids.push_back(std::move(solid));
    }
    for (const Face& f : kFaces) {
        // A mirrored axis turns its faces inside out.
        Vector3 n{f.normal.x * (scale.x < 0 ? -1.0f : 1.0f), f.normal.y * (scale.y < 0 ? -1.0f : 1.0f),
                  f.normal.z * (scale.z < 0 ? -1.0f : 1.0f)};
        Vector3 up = (rot * n).Normalized();
        bool walkable = s.area == NavArea::Walkable && up.y >= walkableCos;
        unsigned char area = walkable ? RC_WALKABLE_AREA : RC_NULL_AREA;
        g.tris.insert(g.tris.end(), {base + f.c[0], base + f.c[1], base + f.c[2]});
        g.tris.insert(g.tris.end(), {base + f.c[0], base + f.c[2], base + f.c[3]});
        g.areas.insert(g.areas.end(), {area, area});
        if (walkable) g.walkableTris += 2;
    }
}

struct TileData {
    unsigned char* data;
    int size;
    int polys;
};
enum class TileResult { Built, Empty, Failed };

// One tile of the mesh: rasterise what touches it (tc's bounds include the border), filter,
// cut into polygons. triBounds holds each triangle's x-z bounds.
TileResult BuildTile(rcContext* ctx, const rcConfig& tc, const NavMeshSettings& st, const Geometry& g,
                     const std::vector<float>& triBounds, int tx, int tz, TileData& out) {
    const int triCount = static_cast<int>(g.areas.size());
    std::vector<int> tileTris;
    std::vector<unsigned char> tileAreas;
    bool anyWalkable = false;
    for (int i = 0; i < triCount; ++i) {
        const float* b = &triBounds[static_cast<size_t>(i) * 4];
        if (b[2] < tc.bmin[0] || b[0] > tc.bmax[0] || b[3] < tc.bmin[2] || b[1] > tc.bmax[2]) continue;
        tileTris.insert(tileTris.end(), g.tris.begin() + i * 3, g.tris.begin() + i * 3 + 3);
        tileAreas.push_back(g.areas[static_cast<size_t>(i)]);
        anyWalkable = anyWalkable || g.areas[static_cast<size_t>(i)] == RC_WALKABLE_AREA;
    }
    if (!anyWalkable) return TileResult::Empty;

    struct Stages {
        rcHeightfield* solid = rcAllocHeightfield();
        rcCompactHeightfield* chf = rcAllocCompactHeightfield();
        rcContourSet* cset = rcAllocContourSet();
        rcPolyMesh* pmesh = rcAllocPolyMesh();
        rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
        ~Stages() {
            rcFreeHeightField(solid);
            rcFreeCompactHeightfield(chf);
            rcFreeContourSet(cset);
            rcFreePolyMesh(pmesh);
            rcFreePolyMeshDetail(dmesh);
        }
    } p;
    bool ok = rcCreateHeightfield(ctx, *p.solid, tc.width, tc.height, tc.bmin, tc.bmax, tc.cs, tc.ch) &&
              rcRasterizeTriangles(ctx, g.verts.data(), static_cast<int>(g.verts.size() / 3),
                                   tileTris.data(), tileAreas.data(), static_cast<int>(tileAreas.size()),
                                   *p.solid, tc.walkableClimb);
    if (ok) {
        rcFilterLowHangingWalkableObstacles(ctx, tc.walkableClimb, *p.solid);
        rcFilterLedgeSpans(ctx, tc.walkableHeight, tc.walkableClimb, *p.solid);
        rcFilterWalkableLowHeightSpans(ctx, tc.walkableHeight, *p.solid);
        ok = rcBuildCompactHeightfield(ctx, tc.walkableHeight, tc.walkableClimb, *p.solid, *p.chf);
        if (ok) {
            for (const Solid& v : g.solids) {
                if (v.bounds[2] < tc.bmin[0] || v.bounds[0] > tc.bmax[0] || v.bounds[3] < tc.bmin[2] ||
                    v.bounds[1] > tc.bmax[2])
                    continue;
                rcMarkConvexPolyArea(ctx, v.hull.data(), static_cast<int>(v.hull.size() / 3),
                                     v.ymin - 2 * tc.ch, v.ymax, RC_NULL_AREA, *p.chf);
            }
        }
        ok = ok && rcErodeWalkableArea(ctx, tc.walkableRadius, *p.chf) && rcBuildDistanceField(ctx, *p.chf) &&
             rcBuildRegions(ctx, *p.chf, tc.borderSize, tc.minRegionArea, tc.mergeRegionArea) &&
             rcBuildContours(ctx, *p.chf, tc.maxSimplificationError, tc.maxEdgeLen, *p.cset) &&
             rcBuildPolyMesh(ctx, *p.cset, tc.maxVertsPerPoly, *p.pmesh) &&
             rcBuildPolyMeshDetail(ctx, *p.pmesh, *p.chf, tc.detailSampleDist, tc.detailSampleMaxError,
                                   *p.dmesh);
    }
    if (!ok) return TileResult::Failed;
    if (p.pmesh->npolys == 0) return TileResult::Empty;
    for (int i = 0; i < p.pmesh->npolys; ++i)
        p.pmesh->flags[i] = p.pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams params{};
    params.verts = p.pmesh->verts;
    params.vertCount = p.pmesh->nverts;
    params.polys = p.pmesh->polys;
    params.polyAreas = p.pmesh->areas;
    params.polyFlags = p.pmesh->flags;
    params.polyCount = p.pmesh->npolys;
    params.nvp = p.pmesh->nvp;
    params.detailMeshes = p.dmesh->meshes;
    params.detailVerts = p.dmesh->verts;
    params.detailVertsCount = p.dmesh->nverts;
    params.detailTris = p.dmesh->tris;
    params.detailTriCount = p.dmesh->ntris;
    params.walkableHeight = st.agentHeight;
    params.walkableRadius = st.agentRadius;
    params.walkableClimb = st.agentMaxClimb;
    params.tileX = tx;
    params.tileY = tz;
    rcVcopy(params.bmin, p.pmesh->bmin);
    rcVcopy(params.bmax, p.pmesh->bmax);
    params.cs = tc.cs;
    params.ch = tc.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) return TileResult::Failed;
    out = {data, dataSize, p.pmesh->npolys};
    return TileResult::Built;
}

}  // namespace

struct NavMeshSystem::Detour {
    dtQueryFilter filter;
    std::vector<dtPolyRef> path = std::vector<dtPolyRef>(kMaxPathPolys);
    std::vector<float> straight = std::vector<float>(kMaxStraightPath * 3);
    std::vector<unsigned char> straightFlags = std::vector<unsigned char>(kMaxStraightPath);
    std::vector<dtPolyRef> straightRefs = std::vector<dtPolyRef>(kMaxStraightPath);
    int inCrowd = 0;
};

NavMeshSystem::NavMeshSystem() : dt_(std::make_unique<Detour>()) {
    dt_->filter.setIncludeFlags(kWalkFlag);
    dt_->filter.setExcludeFlags(0);
}

NavMeshSystem::~NavMeshSystem() {
    for (NavMeshAgent* a : agents_) {
        a->system_ = nullptr;
        a->listIndex_ = -1;
        a->crowdIndex_ = -1;
        a->queued_ = false;
    }
    for (NavMeshObstacle* o : obstacles_) {
        o->system_ = nullptr;
        o->listIndex_ = -1;
    }
    dtFreeCrowd(crowd_);
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
}

NavMeshSystem& NavMeshSystem::Of(World& world) {
    NavMeshSystem& s = world.System<NavMeshSystem>();
    s.world_ = &world;
    return s;
}

void NavMeshSystem::SetSettings(const NavMeshSettings& s) {
    settings_ = s;
    dirty_ = true;
}

// ---- building ----

struct NavMeshSystem::Saved {
    NavMeshAgent* agent;
    Vector3 pos;
    bool hadPath;
};

std::vector<NavMeshSystem::Saved> NavMeshSystem::TakeOutAll() {
    std::vector<Saved> saved;
    for (NavMeshAgent* a : agents_) {
        if (a->crowdIndex_ < 0) continue;
        const dtCrowdAgent* ag = crowd_->getAgent(a->crowdIndex_);
        saved.push_back({a, FromF(ag->npos), a->hasPath_ || a->pathPending_});
        a->crowdIndex_ = -1;
    }
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    dt_->inCrowd = 0;
    return saved;
}

void NavMeshSystem::PutBack(const std::vector<Saved>& saved, bool planNow) {
    for (const Saved& s : saved) {
        NavMeshAgent& a = *s.agent;
        if (!PlaceAt(a, s.pos)) {
            a.pathPending_ = false;
            ClearPath(a);
            continue;
        }
        if (!s.hadPath) continue;
        if (planNow) {
            ComputePath(a);
        } else {
            RequestPath(a);
        }
    }
}

void NavMeshSystem::CreateCrowd(int capacity) {
    dtFreeCrowd(crowd_);
    crowd_ = dtAllocCrowd();
    crowdCapacity_ = capacity;
    dt_->inCrowd = 0;
    crowdRadius_ = settings_.agentRadius;
    for (NavMeshAgent* a : agents_) crowdRadius_ = std::max(crowdRadius_, a->radius);
    if (!crowd_->init(capacity, crowdRadius_, mesh_)) {
        Log::Error("Navigation crowd could not be created for " + std::to_string(capacity) + " agents");
        dtFreeCrowd(crowd_);
        crowd_ = nullptr;
        crowdCapacity_ = 0;
        return;
    }
    // Avoidance qualities, lowest first (index = ObstacleAvoidanceType - 1).
    const unsigned char divs[4] = {5, 5, 7, 7}, rings[4] = {2, 2, 2, 3}, depth[4] = {1, 2, 3, 3};
    for (int i = 0; i < 4; ++i) {
        dtObstacleAvoidanceParams p = *crowd_->getObstacleAvoidanceParams(0);
        p.velBias = 0.5f;
        p.adaptiveDivs = divs[i];
        p.adaptiveRings = rings[i];
        p.adaptiveDepth = depth[i];
        crowd_->setObstacleAvoidanceParams(i, &p);
    }
    *crowd_->getEditableFilter(0) = dt_->filter;
}

void NavMeshSystem::Grow() {
    int capacity = std::max(crowdCapacity_ * (dt_->inCrowd >= crowdCapacity_ ? 4 : 1), settings_.initialAgentCapacity);
    std::vector<Saved> saved = TakeOutAll();
    CreateCrowd(capacity);
    // A crowd growing as passengers come on must not stall the frame: their paths are queued.
    PutBack(saved, false);
}

void NavMeshSystem::FreeMesh() {
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
    query_ = nullptr;
    mesh_ = nullptr;
    polygonCount_ = 0;
    islands_.clear();
    tilePolyBase_.clear();
}

bool NavMeshSystem::Build() {
    dirty_ = false;
    ++generation_;
    std::vector<Saved> saved = crowd_ ? TakeOutAll() : std::vector<Saved>{};
    FreeMesh();

    const NavMeshSettings& st = settings_;
    Geometry geo;
    int sources = 0;
    if (world_) {
        float walkableCos = std::cos(st.agentMaxSlope * Mathf::Deg2Rad);
        for (NavMeshSource* s : world_->FindObjectsOfType<NavMeshSource>()) {
            if (!s->enabled()) continue;
            ++sources;
            AddBox(geo, *s, walkableCos);
        }
    }
    auto empty = [&](const std::string& why) {
        Log::Warning("Navigation mesh is empty: " + why);
        for (const Saved& s : saved) {
            s.agent->pathPending_ = false;
            ClearPath(*s.agent);
        }
        return false;
    };
    if (sources == 0) return empty("no NavMeshSource is enabled in the scene");
    if (geo.walkableTris == 0)
        return empty("none of the " + std::to_string(sources) + " NavMeshSource boxes is walkable");

    rcConfig cfg{};
    rcCalcBounds(geo.verts.data(), static_cast<int>(geo.verts.size() / 3), cfg.bmin, cfg.bmax);
    cfg.cs = st.cellSize;
    float area = (cfg.bmax[0] - cfg.bmin[0]) * (cfg.bmax[2] - cfg.bmin[2]);
    if (st.maxCells > 0 && area / (cfg.cs * cfg.cs) > static_cast<float>(st.maxCells))
        cfg.cs = std::sqrt(area / static_cast<float>(st.maxCells));
    cfg.ch = st.cellHeight;
    cfg.walkableSlopeAngle = st.agentMaxSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(st.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(st.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(st.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = static_cast<int>(st.minRegionArea / (cfg.cs * cfg.cs));
    cfg.mergeRegionArea = static_cast<int>(2.0f / (cfg.cs * cfg.cs));
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    // Tiles keep each piece's outlines short: one big piece full of obstacles takes Recast
    // a very long time to cut into polygons.
    cfg.tileSize = kTileCells;
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    // Room above the highest surface for the agent's headroom.
    cfg.bmax[1] += st.agentHeight;
    const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
    int gridW = 0, gridH = 0;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &gridW, &gridH);
    const int tilesX = (gridW + cfg.tileSize - 1) / cfg.tileSize;
    const int tilesZ = (gridH + cfg.tileSize - 1) / cfg.tileSize;

    // Triangle bounds, to hand each tile only what touches it.
    const int triCount = static_cast<int>(geo.areas.size());
    std::vector<float> triBounds(static_cast<size_t>(triCount) * 4);
    for (int i = 0; i < triCount; ++i) {
        float* b = &triBounds[static_cast<size_t>(i) * 4];
        b[0] = b[1] = 1e30f;
        b[2] = b[3] = -1e30f;
        for (int k = 0; k < 3; ++k) {
            const float* v = &geo.verts[static_cast<size_t>(geo.tris[static_cast<size_t>(i * 3 + k)]) * 3];
            b[0] = std::min(b[0], v[0]);
            b[1] = std::min(b[1], v[2]);
            b[2] = std::max(b[2], v[0]);
            b[3] = std::max(b[3], v[2]);
        }
    }

    BuildContext ctx;
    std::vector<TileData> tiles;
    bool failed = false;
    for (int tz = 0; tz < tilesZ && !failed; ++tz) {
        for (int tx = 0; tx < tilesX && !failed; ++tx) {
            rcConfig tc = cfg;
            const float pad = static_cast<float>(cfg.borderSize) * cfg.cs;
            tc.bmin[0] = cfg.bmin[0] + static_cast<float>(tx) * tileWorld - pad;
            tc.bmin[2] = cfg.bmin[2] + static_cast<float>(tz) * tileWorld - pad;
            tc.bmax[0] = cfg.bmin[0] + static_cast<float>(tx + 1) * tileWorld + pad;
            tc.bmax[2] = cfg.bmin[2] + static_cast<float>(tz + 1) * tileWorld + pad;
            TileData tile{};
            TileResult r = BuildTile(&ctx, tc, st, geo, triBounds, tx, tz, tile);
            if (r == TileResult::Failed) failed = true;
            if (r == TileResult::Built) tiles.push_back(tile);
        }
    }
    auto freeTiles = [&] {
        for (TileData& t : tiles) dtFree(t.data);
        tiles.clear();
    };
    if (failed) {
        freeTiles();
        return empty("the build failed");
    }
    if (tiles.empty()) {
        char why[160];
        std::snprintf(why, sizeof why, "the walkable surfaces are too small or too low for an agent of radius %.2f m "
                      "and height %.2f m", static_cast<double>(st.agentRadius), static_cast<double>(st.agentHeight));
        return empty(why);
    }

    int maxTilePolys = 1;
    for (const TileData& t : tiles) maxTilePolys = std::max(maxTilePolys, t.polys);
    dtNavMeshParams navParams{};
    rcVcopy(navParams.orig, cfg.bmin);
    navParams.tileWidth = tileWorld;
    navParams.tileHeight = tileWorld;
    navParams.maxTiles = static_cast<int>(dtNextPow2(static_cast<unsigned int>(tilesX * tilesZ)));
    navParams.maxPolys = static_cast<int>(dtNextPow2(static_cast<unsigned int>(maxTilePolys)));
    // Polygon ids are 32 bits: tiles and polygons per tile share 22 of them.
    unsigned int idBits = dtIlog2(static_cast<unsigned int>(navParams.maxTiles)) +
                          dtIlog2(static_cast<unsigned int>(navParams.maxPolys));
    if (idBits > 22) {
        freeTiles();
        return empty("the scene is too large for one mesh at this cell size");
    }
    mesh_ = dtAllocNavMesh();
    bool loaded = dtStatusSucceed(mesh_->init(&navParams));
    for (TileData& t : tiles) {
        if (loaded && dtStatusSucceed(mesh_->addTile(t.data, t.size, DT_TILE_FREE_DATA, 0, nullptr))) {
            t.data = nullptr;
            polygonCount_ += t.polys;
        } else {
            loaded = false;
        }
    }
    freeTiles();
    if (!loaded) {
        dtFreeNavMesh(mesh_);
        mesh_ = nullptr;
        polygonCount_ = 0;
        return empty("the mesh could not be loaded");
    }
    query_ = dtAllocNavMeshQuery();
    query_->init(mesh_, kQueryNodes);

    // Connected pieces, so a destination on another piece is known unreachable at once.
    const dtNavMesh& nav = *mesh_;
    tilePolyBase_.assign(static_cast<size_t>(nav.getMaxTiles()), 0);
    int total = 0;
    for (int i = 0; i < nav.getMaxTiles(); ++i) {
        tilePolyBase_[static_cast<size_t>(i)] = total;
        const dtMeshTile* tile = nav.getTile(i);
        if (tile && tile->header) total += tile->header->polyCount;
    }
    islands_.assign(static_cast<size_t>(total), -1);
    std::vector<dtPolyRef> stack;
    int island = 0;
    for (int ti = 0; ti < nav.getMaxTiles(); ++ti) {
        const dtMeshTile* tile = nav.getTile(ti);
        if (!tile || !tile->header) continue;
        dtPolyRef base = nav.getPolyRefBase(tile);
        for (int pi = 0; pi < tile->header->polyCount; ++pi) {
            int& start = islands_[static_cast<size_t>(tilePolyBase_[static_cast<size_t>(ti)] + pi)];
            if (start >= 0) continue;
            start = island;
            stack.push_back(base | static_cast<dtPolyRef>(pi));
            while (!stack.empty()) {
                dtPolyRef ref = stack.back();
                stack.pop_back();
                const dtMeshTile* t = nullptr;
                const dtPoly* poly = nullptr;
                nav.getTileAndPolyByRefUnsafe(ref, &t, &poly);
                for (unsigned int k = poly->firstLink; k != DT_NULL_LINK; k = t->links[k].next) {
                    dtPolyRef next = t->links[k].ref;
                    if (!next) continue;
                    int& mark = islands_[static_cast<size_t>(PolyIndex(next))];
                    if (mark < 0) {
                        mark = island;
                        stack.push_back(next);
                    }
                }
            }
            ++island;
        }
    }

    CreateCrowd(std::max({settings_.initialAgentCapacity, static_cast<int>(agents_.size()), crowdCapacity_, 1}));
    PutBack(saved, true);
    return true;
}

void NavMeshSystem::EnsureBuilt() {
    if (dirty_) Build();
}

bool BuildNavMesh(World& world) {
    NavMeshSystem& nav = NavMeshSystem::Of(world);
    if (nav.agentCount() == 0 && nav.sourceCount() == 0) return false;
    return nav.Build();
}

// ---- queries ----

bool NavMeshSystem::FindPoly(Vector3 pos, Vector3 extents, unsigned int& ref, Vector3& nearest) const {
    ref = 0;
    if (!query_) return false;
    float c[3], e[3], n[3];
    ToF(pos, c);
    ToF(extents, e);
    if (dtStatusFailed(query_->findNearestPoly(c, e, &dt_->filter, &ref, n)) || !ref) return false;
    nearest = FromF(n);
    return true;
}

int NavMeshSystem::PolyIndex(unsigned int ref) const {
    unsigned int salt, tile, poly;
    mesh_->decodePolyId(ref, salt, tile, poly);
    return tilePolyBase_[tile] + static_cast<int>(poly);
}

int NavMeshSystem::IslandOf(unsigned int ref) const {
    auto i = static_cast<size_t>(PolyIndex(ref));
    return i < islands_.size() ? islands_[i] : -1;
}

bool NavMeshSystem::SamplePosition(Vector3 source, float maxDistance, Vector3& hit) {
    EnsureBuilt();
    unsigned int ref;
    Vector3 nearest;
    if (!FindPoly(source, {maxDistance, maxDistance, maxDistance}, ref, nearest)) return false;
    if ((nearest - source).SqrMagnitude() > maxDistance * maxDistance) return false;
    hit = nearest;
    return true;
}

bool NavMeshSystem::CalculatePath(Vector3 from, Vector3 to, std::vector<Vector3>& corners) {
    corners.clear();
    EnsureBuilt();
    unsigned int startRef, endRef;
    Vector3 start, end;
    if (!FindPoly(from, settings_.placementExtents, startRef, start)) return false;
    if (!FindPoly(to, settings_.destinationExtents, endRef, end)) return false;
    if (IslandOf(startRef) != IslandOf(endRef)) return false;
    float s[3], e[3];
    ToF(start, s);
    ToF(end, e);
    // Long walks: the query's own node budget bounds one search, so plan leg by leg.
    std::vector<dtPolyRef> polys;
    dtPolyRef at = startRef;
    for (int leg = 0; leg < 64; ++leg) {
        int n = 0;
        query_->findPath(at, endRef, s, e, &dt_->filter, dt_->path.data(), &n, kMaxPathPolys);
        if (n == 0) return false;
        polys.insert(polys.end(), dt_->path.begin() + (polys.empty() ? 0 : 1), dt_->path.begin() + n);
        at = dt_->path[static_cast<size_t>(n - 1)];
        if (at == endRef) break;
        float closest[3];
        query_->closestPointOnPoly(at, e, closest, nullptr);
        dtVcopy(s, closest);
    }
    if (polys.back() != endRef) return false;
    ToF(start, s);
    std::vector<float> pts(polys.size() * 3 + 6);
    std::vector<unsigned char> flags(polys.size() + 2);
    std::vector<dtPolyRef> refs(polys.size() + 2);
    int count = 0;
    query_->findStraightPath(s, e, polys.data(), static_cast<int>(polys.size()), pts.data(), flags.data(),
                             refs.data(), &count, static_cast<int>(polys.size()) + 2);
    for (int i = 0; i < count; ++i) corners.push_back(FromF(&pts[static_cast<size_t>(i) * 3]));
    return count > 0;
}

// ---- agents ----

void NavMeshSystem::Register(NavMeshAgent& agent) {
    if (agent.listIndex_ >= 0) return;
    agent.listIndex_ = static_cast<int>(agents_.size());
    agents_.push_back(&agent);
    agent.placeTriedGeneration_ = -1;
    // With a current mesh the agent goes on it at once; otherwise at its first use.
    if (!dirty_ && mesh_) Place(agent);
}

void NavMeshSystem::Unregister(NavMeshAgent& agent) {
    if (agent.listIndex_ < 0) return;
    DropRequest(agent);
    RemoveFromCrowd(agent);
    agent.pathPending_ = false;
    agent.hasPath_ = false;
    agent.arrived_ = false;
    agent.held_ = false;
    agent.remaining_ = NavMeshAgent::kInfinity;
    auto i = static_cast<size_t>(agent.listIndex_);
    agents_[i] = agents_.back();
    agents_[i]->listIndex_ = agent.listIndex_;
    agents_.pop_back();
    agent.listIndex_ = -1;
}

void NavMeshSystem::Register(NavMeshObstacle& obstacle) {
    if (obstacle.listIndex_ >= 0) return;
    obstacle.listIndex_ = static_cast<int>(obstacles_.size());
    obstacles_.push_back(&obstacle);
}

void NavMeshSystem::Unregister(NavMeshObstacle& obstacle) {
    if (obstacle.listIndex_ < 0) return;
    auto i = static_cast<size_t>(obstacle.listIndex_);
    obstacles_[i] = obstacles_.back();
    obstacles_[i]->listIndex_ = obstacle.listIndex_;
    obstacles_.pop_back();
    obstacle.listIndex_ = -1;
}

bool NavMeshSystem::Place(NavMeshAgent& agent) {
    EnsureBuilt();
    return PlaceAt(agent, agent.transform().position() - Vector3{0, agent.baseOffset, 0});
}

bool NavMeshSystem::PlaceAt(NavMeshAgent& agent, Vector3 pos) {
    agent.placeTriedGeneration_ = generation_;
    agent.placeTriedVersion_ = agent.transform().worldVersion();
    unsigned int ref;
    Vector3 nearest;
    if (!crowd_ || !FindPoly(pos, settings_.placementExtents, ref, nearest)) {
        RemoveFromCrowd(agent);
        return false;
    }
    RemoveFromCrowd(agent);
    // A full crowd, or one whose neighbour grid is too fine for this agent, is made anew.
    if (dt_->inCrowd >= crowdCapacity_ || agent.radius > crowdRadius_) Grow();
    if (!crowd_) return false;
    dtCrowdAgentParams params{};
    float p[3];
    ToF(nearest, p);
    agent.crowdIndex_ = crowd_->addAgent(p, &params);
    if (agent.crowdIndex_ < 0) return false;
    ++dt_->inCrowd;
    ApplyParams(agent, true);
    agent.written_ = Vector3{nearest.x, nearest.y + agent.baseOffset, nearest.z};
    // The transform is where the agent was read from; the snapped position is written at the
    // next update.
    agent.writtenVersion_ = agent.transform().worldVersion();
    agent.writePending_ = true;
    return true;
}

void NavMeshSystem::RemoveFromCrowd(NavMeshAgent& agent) {
    if (agent.crowdIndex_ < 0) return;
    if (crowd_) {
        crowd_->removeAgent(agent.crowdIndex_);
        --dt_->inCrowd;
    }
    agent.crowdIndex_ = -1;
}

void NavMeshSystem::ClearPath(NavMeshAgent& agent) {
    if (agent.crowdIndex_ >= 0 && crowd_) {
        crowd_->resetMoveTarget(agent.crowdIndex_);
        // Without a path the agent stands.
        Halt(*crowd_->getEditableAgent(agent.crowdIndex_));
    }
    agent.hasPath_ = false;
    agent.arrived_ = false;
    agent.held_ = false;
    agent.targetRef_ = 0;
    agent.remaining_ = NavMeshAgent::kInfinity;
    agent.remainingExact_ = true;
    if (agent.crowdIndex_ >= 0) ApplyParams(agent, false);
}

void NavMeshSystem::RequestPath(NavMeshAgent& agent) {
    agent.pathPending_ = true;
    if (agent.queued_) return;
    agent.queued_ = true;
    pathQueue_.push_back(&agent);
}

void NavMeshSystem::DropRequest(NavMeshAgent& agent) {
    if (!agent.queued_) return;
    pathQueue_.erase(std::find(pathQueue_.begin(), pathQueue_.end(), &agent));
    agent.queued_ = false;
}

void NavMeshSystem::PlanQueued() {
    const int budget = std::max(settings_.maxPathsPerUpdate, 1);
    size_t taken = 0;
    while (taken < pathQueue_.size() && plannedThisUpdate_ < budget) {
        NavMeshAgent& a = *pathQueue_[taken++];
        a.queued_ = false;
        // Warped, reset or unreachable since it asked: nothing left to plan.
        if (!a.pathPending_) continue;
        ++plannedThisUpdate_;
        ComputePath(a);
    }
    pathQueue_.erase(pathQueue_.begin(), pathQueue_.begin() + static_cast<std::ptrdiff_t>(taken));
}

void NavMeshSystem::ComputePath(NavMeshAgent& agent) {
    agent.pathPending_ = false;
    auto unreachable = [&](const char* why) {
        ClearPath(agent);
        agent.pathStatus_ = NavMeshPathStatus::PathInvalid;
        Log::Warning("NavMeshAgent on '" + agent.gameObject().name() + "': destination " +
                     Describe(agent.destination_) + " cannot be reached (" + why + ")");
    };
    if (agent.crowdIndex_ < 0 && !Place(agent)) return unreachable("the agent is not on a navigation mesh");
    dtCrowdAgent* ag = crowd_->getEditableAgent(agent.crowdIndex_);
    unsigned int targetRef;
    Vector3 target;
    if (!FindPoly(agent.destination_, settings_.destinationExtents, targetRef, target))
        return unreachable("no walkable surface near it");
    dtPolyRef startRef = ag->corridor.getFirstPoly();
    if (!startRef || IslandOf(startRef) != IslandOf(targetRef))
        return unreachable("no walkable connection to it");
    float t[3];
    ToF(target, t);
    int n = 0;
    query_->findPath(startRef, targetRef, ag->npos, t, &dt_->filter, dt_->path.data(), &n, kLegPolys);
    if (n == 0) return unreachable("no path was found");

    ag->corridor.setCorridor(t, dt_->path.data(), n);
    ag->boundary.reset();
    ag->partial = false;
    ag->targetRef = targetRef;
    dtVcopy(ag->targetPos, t);
    ag->targetPathqRef = DT_PATHQ_INVALID;
    ag->targetReplan = false;
    ag->targetReplanTime = 0;
    ag->targetState = DT_CROWDAGENT_TARGET_VALID;
    ag->ncorners = 0;

    agent.destination_ = target;
    agent.target_ = target;
    agent.targetRef_ = targetRef;
    agent.hasPath_ = true;
    agent.arrived_ = false;
    agent.held_ = false;
    agent.pathStatus_ = NavMeshPathStatus::PathComplete;
    agent.remaining_ = ExactRemaining(agent);
    agent.remainingExact_ = true;
    ApplyParams(agent, false);
}

void NavMeshSystem::ExtendPath(NavMeshAgent& agent) {
    // Out of searches for this update: the leg still has a few polygons to walk.
    if (plannedThisUpdate_ >= std::max(settings_.maxPathsPerUpdate, 1)) return;
    ++plannedThisUpdate_;
    dtCrowdAgent* ag = crowd_->getEditableAgent(agent.crowdIndex_);
    dtPolyRef startRef = ag->corridor.getFirstPoly();
    float t[3];
    ToF(agent.target_, t);
    int n = 0;
    query_->findPath(startRef, agent.targetRef_, ag->npos, t, &dt_->filter, dt_->path.data(), &n, kLegPolys);
    if (n == 0) return;
    ag->corridor.setCorridor(t, dt_->path.data(), n);
    ag->targetReplanTime = 0;
}

float NavMeshSystem::ExactRemaining(const NavMeshAgent& agent) {
    if (agent.crowdIndex_ < 0 || !crowd_) return NavMeshAgent::kInfinity;
    const dtCrowdAgent* ag = crowd_->getAgent(agent.crowdIndex_);
    float t[3];
    ToF(agent.target_, t);
    int count = 0;
    query_->findStraightPath(ag->npos, t, ag->corridor.getPath(), ag->corridor.getPathCount(), dt_->straight.data(),
                             dt_->straightFlags.data(), dt_->straightRefs.data(), &count, kMaxStraightPath);
    Vector3 last;
    float d = PolylineLength(FromF(ag->npos), dt_->straight.data(), count, last);
    // A path walked in legs: the part beyond this leg counts as a straight line.
    if (ag->corridor.getLastPoly() != agent.targetRef_) d += (agent.target_ - last).Magnitude();
    return d;
}

void NavMeshSystem::ApplyParams(NavMeshAgent& a, bool force) {
    if (a.crowdIndex_ < 0 || !crowd_) return;
    bool stopped = a.isStopped || a.arrived_ || a.held_;
    float maxSpeed = stopped ? 0.0f : std::min(std::max(a.speed, 0.0f), a.speedLimit_);
    // Braking: no faster than lets the agent stop at its stopping distance.
    if (!stopped && a.autoBraking && a.hasPath_ && a.remainingExact_ && a.acceleration > 0 &&
        std::isfinite(a.remaining_)) {
        float left = std::max(a.remaining_ - a.stoppingDistance, 0.0f);
        float brake = std::sqrt(2.0f * a.acceleration * left);
        maxSpeed = std::min(maxSpeed, std::max(brake, std::min(kMinBrakeSpeed, maxSpeed)));
    }
    int avoidance = static_cast<int>(a.obstacleAvoidanceType);
    // On the last steps avoidance would keep the agent a radius off a wall its goal lies on;
    // it walks straight in.
    if (a.hasPath_ && a.remainingExact_ && a.remaining_ < a.stoppingDistance + a.radius * 3) avoidance = 0;
    if (!force && maxSpeed == a.appliedSpeed_ && a.acceleration == a.appliedAccel_ &&
        a.radius == a.appliedRadius_ && a.height == a.appliedHeight_ &&
        a.separationWeight == a.appliedSeparation_ && avoidance == a.appliedAvoidance_ &&
        stopped == a.appliedStopped_)
        return;
    if (stopped && !a.appliedStopped_) Halt(*crowd_->getEditableAgent(a.crowdIndex_));
    dtCrowdAgentParams p{};
    p.radius = std::max(a.radius, 0.01f);
    p.height = std::max(a.height, 0.01f);
    p.maxAcceleration = std::max(a.acceleration, 0.0f);
    p.maxSpeed = maxSpeed;
    // The crowd looks at no more than 32 agents around each one, whichever it meets first; a
    // range of a few radii (with the grid cells sized on the largest radius) keeps the nearest
    // among them even in a tight crowd.
    // Without avoidance or separation the crowd only needs the agents touching this one (the
    // queue ahead comes from the system's own grid).
    p.collisionQueryRange = p.radius * (avoidance > 0 || a.separationWeight > 0 ? 4.0f : 2.1f);
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = std::max(a.separationWeight, 0.0f);
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO;
    // Steering round others bends the way walked off the planned path, which a visibility
    // shortcut each frame (a ray cast) straightens again; a walker keeping to its path and
    // queue does without.
    if (avoidance > 0 || p.separationWeight > 0) p.updateFlags |= DT_CROWD_OPTIMIZE_VIS;
    if (p.separationWeight > 0) p.updateFlags |= DT_CROWD_SEPARATION;
    if (avoidance > 0) {
        p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        p.obstacleAvoidanceType = static_cast<unsigned char>(std::min(avoidance, 4) - 1);
    }
    p.queryFilterType = 0;
    p.userData = &a;
    crowd_->updateAgentParameters(a.crowdIndex_, &p);
    a.appliedSpeed_ = maxSpeed;
    a.appliedAccel_ = a.acceleration;
    a.appliedRadius_ = a.radius;
    a.appliedHeight_ = a.height;
    a.appliedSeparation_ = a.separationWeight;
    a.appliedAvoidance_ = avoidance;
    a.appliedStopped_ = stopped;
}

void NavMeshSystem::AfterMove(NavMeshAgent& a) {
    if (!a.hasPath_) return;
    dtCrowdAgent* ag = crowd_->getEditableAgent(a.crowdIndex_);
    bool final = ag->corridor.getLastPoly() == a.targetRef_;
    if (!final && ag->corridor.getPathCount() < kExtendBelow) {
        ExtendPath(a);
        final = ag->corridor.getLastPoly() == a.targetRef_;
    }
    // The crowd's corners (a few ahead) give the length cheaply; when the end is among them
    // it is exact, otherwise remainingDistance works it out on demand.
    Vector3 last;
    float d = PolylineLength(FromF(ag->npos), ag->cornerVerts, ag->ncorners, last);
    bool endSeen = ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END);
    bool exact = final && (endSeen || ag->ncorners == 0);
    if (!exact || ag->ncorners == 0) d += (a.target_ - last).Magnitude();
    a.remaining_ = d;
    a.remainingExact_ = exact;
    if (exact) {
        float stopAt = std::max(a.stoppingDistance, kArriveEpsilon);
        if (!a.arrived_ && d <= stopAt) {
            a.arrived_ = true;
        } else if (a.arrived_ && d > stopAt + kResumeMargin) {
            a.arrived_ = false;
        }
    }
    ApplyParams(a, false);
}

void NavMeshSystem::GatherBodies() {
    bodies_.clear();
    bodyOf_.assign(agents_.size(), -1);
    float largest = 0;
    for (size_t i = 0; i < agents_.size(); ++i) {
        NavMeshAgent* a = agents_[i];
        if (a->crowdIndex_ < 0) continue;
        const dtCrowdAgent* ag = crowd_->getAgent(a->crowdIndex_);
        bodyOf_[i] = static_cast<int>(bodies_.size());
        bodies_.push_back({ag->npos[0], ag->npos[1], ag->npos[2], ag->params.radius, ag->params.height,
                           static_cast<int>(i)});
        largest = std::max(largest, ag->params.radius);
    }
    for (NavMeshObstacle* o : obstacles_) {
        Vector3 p = o->transform().position();
        float r = std::max(o->radius, 0.0f);
        bodies_.push_back({p.x, p.y, p.z, r, std::max(o->height, 0.0f), -1});
        largest = std::max(largest, r);
    }
    // Cells wide enough that whatever touches a body, or stands within kLookAhead in front of
    // it, lies in the cells around it.
    cellSize_ = std::max(2 * largest + kLookAhead, 0.5f);
    unsigned int buckets = dtNextPow2(static_cast<unsigned int>(std::max<size_t>(bodies_.size() * 2, 16)));
    cellMask_ = buckets - 1;
    cellStart_.assign(buckets + 1, 0);
    cellBodies_.resize(bodies_.size());
    std::vector<unsigned int>& keys = cellKeys_;
    keys.resize(bodies_.size());
    for (size_t b = 0; b < bodies_.size(); ++b) {
        keys[b] = CellKey(bodies_[b].x, bodies_[b].z);
        ++cellStart_[keys[b] + 1];
    }
    for (unsigned int k = 0; k < buckets; ++k) cellStart_[k + 1] += cellStart_[k];
    cellFill_.assign(cellStart_.begin(), cellStart_.end() - 1);
    for (size_t b = 0; b < bodies_.size(); ++b) cellBodies_[static_cast<size_t>(cellFill_[keys[b]]++)] = static_cast<int>(b);
}

unsigned int NavMeshSystem::CellKey(float x, float z) const {
    return CellHash(static_cast<int>(std::floor(x / cellSize_)), static_cast<int>(std::floor(z / cellSize_)));
}

unsigned int NavMeshSystem::CellHash(int cx, int cz) const {
    unsigned int h = static_cast<unsigned int>(cx) * 73856093u ^ static_cast<unsigned int>(cz) * 19349663u;
    return h & cellMask_;
}

template <typename Visit>
void NavMeshSystem::ForNear(float x, float z, Visit&& visit) const {
    int cx = static_cast<int>(std::floor(x / cellSize_)), cz = static_cast<int>(std::floor(z / cellSize_));
    unsigned int seen[9];
    int count = 0;
    for (int dz = -1; dz <= 1; ++dz)
        for (int dx = -1; dx <= 1; ++dx) {
            unsigned int key = CellHash(cx + dx, cz + dz);
            // Two cells may share a bucket: each bucket is visited once.
            if (std::find(seen, seen + count, key) != seen + count) continue;
            seen[count++] = key;
            for (int k = cellStart_[key]; k < cellStart_[key + 1]; ++k) visit(cellBodies_[static_cast<size_t>(k)]);
        }
}

namespace {

// The direction an agent walks: toward its next corner.
bool Heading(const dtCrowdAgent& ag, float* dir) {
    if (ag.ncorners == 0) return false;
    dir[0] = ag.cornerVerts[0] - ag.npos[0];
    dir[1] = 0;
    dir[2] = ag.cornerVerts[2] - ag.npos[2];
    float len = std::sqrt(dir[0] * dir[0] + dir[2] * dir[2]);
    if (len < 1e-3f) return false;
    dir[0] /= len;
    dir[2] /= len;
    return true;
}

}  // namespace

void NavMeshSystem::Follow() {
    // Whom each agent waits behind (by list index), -1 for none.
    blockers_.assign(agents_.size(), -1);
    queueHeld_.assign(agents_.size(), 0);
    aside_.assign(agents_.size() * 2, 0.0f);
    // Each walker's heading (x, z); zero for agents standing.
    headings_.assign(agents_.size() * 2, 0.0f);
    for (size_t i = 0; i < agents_.size(); ++i) {
        NavMeshAgent* a = agents_[i];
        float dir[3];
        if (bodyOf_[i] < 0 || !a->hasPath_ || a->arrived_ || a->isStopped ||
            !Heading(*crowd_->getAgent(a->crowdIndex_), dir))
            continue;
        headings_[i * 2] = dir[0];
        headings_[i * 2 + 1] = dir[2];
    }
    for (size_t i = 0; i < agents_.size(); ++i) {
        NavMeshAgent* a = agents_[i];
        a->speedLimit_ = NavMeshAgent::kInfinity;
        const float dir[3] = {headings_[i * 2], 0, headings_[i * 2 + 1]};
        if (dir[0] == 0 && dir[2] == 0) continue;
        const Body& me = bodies_[static_cast<size_t>(bodyOf_[i])];
        const bool avoids = a->obstacleAvoidanceType != ObstacleAvoidanceType::NoObstacleAvoidance;
        // Those steering round others keep a wider gap in a queue and do not slow to it.
        const float queueGap = avoids ? kAvoiderQueueGap : kQueueGap;
        const float queueGo = avoids ? kAvoiderQueueGo : kQueueGo;
        float walkerGap = NavMeshAgent::kInfinity, standingGap = NavMeshAgent::kInfinity, standingSide = 0,
              standingCreep = 0, standingX = 0, standingZ = 0;
        int walker = -1, standingAgent = -1;
        ForNear(me.x, me.z, [&](int bi) {
            const Body& o = bodies_[static_cast<size_t>(bi)];
            if (o.agent == static_cast<int>(i)) return;
            // Bodies on another floor do not meet.
            if (o.y > me.y + me.height || me.y > o.y + o.height) return;
            float rx = o.x - me.x, rz = o.z - me.z;
            float along = rx * dir[0] + rz * dir[2];
            // Positive: on the agent's left.
            float side = rz * dir[0] - rx * dir[2];
            float bodies = me.radius + o.radius;
            if (along <= 0.05f || std::fabs(side) > bodies * kQueueAcross) return;
            float gap = std::sqrt(rx * rx + rz * rz) - bodies;
            if (gap > kLookAhead) return;
            // Another walker going this way (or across) is followed. One coming the other way
            // is stepped round by the later of the two in the list, the earlier walks on (two
            // that both gave way would stand nose to nose). An agent standing is stepped round
            // and, where there is no room, nudged aside; an obstacle is stepped round or
            // waited before. An agent that steers round others (avoidance) leaves all but the
            // queue and obstacles to its steering.
            float creep = 0;
            if (o.agent >= 0) {
                const float* bdir = &headings_[static_cast<size_t>(o.agent) * 2];
                bool walking = bdir[0] != 0 || bdir[1] != 0;
                float dot = dir[0] * bdir[0] + dir[2] * bdir[1];
                if (walking && dot >= kOncoming) {
                    if (gap < walkerGap) {
                        walkerGap = gap;
                        walker = o.agent;
                    }
                    return;
                }
                if (avoids || (walking && o.agent > static_cast<int>(i))) return;
                creep = walking ? 0.0f : kNudgeSpeed;
            }
            if (gap < standingGap) {
                standingGap = gap;
                standingSide = side;
                standingCreep = creep;
                standingAgent = o.agent;
                standingX = o.x;
                standingZ = o.z;
            }
        });
        // A limit below one step is standing: behind a walker that is a place in its queue
        // (held: no steering until the gap opens past kQueueGo); before an agent coming the
        // other way it is waiting for it to pass (still steering, to step aside).
        float limit = NavMeshAgent::kInfinity;
        if (walker >= 0) {
            float follow = avoids ? NavMeshAgent::kInfinity : std::max(walkerGap - queueGap, 0.0f) / kHeadway;
            if (walkerGap < (a->held_ ? queueGo : queueGap) || follow < kLimitStep) {
                blockers_[i] = walker;
                queueHeld_[i] = 1;
            } else {
                limit = follow;
            }
        }
        if (standingGap < kAsideReach) {
            float before = std::max(standingGap - kStandGap, 0.0f) / kHeadway;
            if (before < kLimitStep && standingAgent >= 0 && standingCreep == 0 && blockers_[i] < 0)
                blockers_[i] = standingAgent;
            limit = std::min(limit, std::max(before, standingCreep));
            // Round it, along the circle about it: first away from the side it stands on (one
            // straight ahead is passed on the right), the other way round once that is walled.
            float nx = me.x - standingX, nz = me.z - standingZ;
            float len = std::sqrt(nx * nx + nz * nz);
            if (len > 1e-4f) {
                nx /= len;
                nz /= len;
            } else {
                nx = -dir[0];
                nz = -dir[2];
            }
            if (a->asideSense_ == 0) {
                float away = standingSide > 0.02f ? -1.0f : standingSide < -0.02f ? 1.0f : -1.0f;
                // The lateral way wanted is the agent's left times `away`.
                float lx = -dir[2] * away, lz = dir[0] * away;
                a->asideSense_ = (-nz * lx + nx * lz) >= 0 ? 1 : -1;
            }
            float v = std::max(a->speed, 0.0f) * kAsideShare * static_cast<float>(a->asideSense_);
            aside_[i * 2] = -nz * v;
            aside_[i * 2 + 1] = nx * v;
        } else {
            a->asideSense_ = 0;
        }
        // In steps, so that the crowd's parameters change only now and then.
        if (std::isfinite(limit)) a->speedLimit_ = std::floor(limit / kLimitStep) * kLimitStep;
    }
    // Agents that would wait for one another in a ring (two meeting head on, or where ways
    // merge): the first of the ring in the list goes.
    for (size_t i = 0; i < agents_.size(); ++i) {
        int b = blockers_[i];
        int lowest = static_cast<int>(i);
        for (int step = 0; step < kQueueRing && b >= 0 && b != static_cast<int>(i); ++step) {
            lowest = std::min(lowest, b);
            b = blockers_[static_cast<size_t>(b)];
        }
        if (b == static_cast<int>(i) && lowest == static_cast<int>(i)) {
            blockers_[i] = -1;
            queueHeld_[i] = 0;
            agents_[i]->speedLimit_ = NavMeshAgent::kInfinity;
        }
    }
    for (size_t i = 0; i < agents_.size(); ++i) {
        NavMeshAgent* a = agents_[i];
        if (a->crowdIndex_ < 0) continue;
        a->held_ = queueHeld_[i] != 0;
        ApplyParams(*a, false);
    }
}

bool NavMeshSystem::LeftOutOfCrowd(const NavMeshAgent& a) const {
    return a.crowdIndex_ >= 0 && a.held_ && a.appliedAvoidance_ == 0 && a.appliedSeparation_ <= 0;
}

void NavMeshSystem::StepAside(float dt) {
    for (size_t i = 0; i < agents_.size(); ++i) {
        float ax = aside_[i * 2], az = aside_[i * 2 + 1];
        NavMeshAgent* a = agents_[i];
        if ((ax == 0 && az == 0) || a->crowdIndex_ < 0 || a->held_) continue;
        dtCrowdAgent* ag = crowd_->getEditableAgent(a->crowdIndex_);
        float to[3] = {ag->npos[0] + ax * dt, ag->npos[1], ag->npos[2] + az * dt};
        float from[3];
        dtVcopy(from, ag->npos);
        ag->corridor.movePosition(to, query_, &dt_->filter);
        dtVcopy(ag->npos, ag->corridor.getPos());
        // Walled on this side (hardly a third of the step made): round the other way.
        if (dtVdist2DSqr(from, ag->npos) < (ax * ax + az * az) * dt * dt * kAsideWalled * kAsideWalled)
            a->asideSense_ = -a->asideSense_;
    }
}

void NavMeshSystem::Unstick(float dt) {
    // Pressed against a corner of the mesh (where tiles meet, say), the crowd's sideways part of
    // the velocity can hold an agent still however hard it walks: it then steps straight at its
    // next corner.
    for (size_t i = 0; i < agents_.size(); ++i) {
        NavMeshAgent* a = agents_[i];
        if (a->crowdIndex_ < 0 || !a->hasPath_ || a->held_) continue;
        dtCrowdAgent* ag = crowd_->getEditableAgent(a->crowdIndex_);
        if (ag->ncorners == 0 || dtVdist2DSqr(ag->npos, &before_[i * 3]) > 1e-8f) continue;
        float speed = dtVlen(ag->vel);
        if (speed < kMinBrakeSpeed) continue;
        float dir[3];
        dtVsub(dir, ag->cornerVerts, ag->npos);
        dir[1] = 0;
        float len = dtVlen(dir);
        if (len < 1e-3f) continue;
        float to[3];
        dtVmad(to, ag->npos, dir, std::min(speed * dt, len) / len);
        ag->corridor.movePosition(to, query_, &dt_->filter);
        dtVcopy(ag->npos, ag->corridor.getPos());
    }
}

void NavMeshSystem::Separate() {
    // Jacobi rounds over the bodies near each agent: each overlapping pair of agents moves apart
    // by half the overlap each, along the mesh (walls stop them); an agent inside an obstacle is
    // moved out by all of it.
    pushes_.assign(agents_.size() * 2, 0.0f);
    // The last round only moves agents out of obstacles: others pushing an agent back into one
    // wait for the next update (an obstacle is never walked into, and so never held up).
    const int rounds = kSeparateRounds + (obstacles_.empty() ? 0 : 1);
    for (int round = 0; round < rounds; ++round) {
        const bool obstaclesOnly = round == kSeparateRounds;
        bool any = false;
        for (size_t i = 0; i < agents_.size(); ++i) {
            pushes_[i * 2] = pushes_[i * 2 + 1] = 0;
            if (bodyOf_[i] < 0) continue;
            const Body& me = bodies_[static_cast<size_t>(bodyOf_[i])];
            ForNear(me.x, me.z, [&](int bi) {
                const Body& o = bodies_[static_cast<size_t>(bi)];
                if (o.agent == static_cast<int>(i) || (obstaclesOnly && o.agent >= 0)) return;
                if (o.agent >= 0 ? std::fabs(me.y - o.y) > (me.height + o.height) * 0.5f
                                 : (o.y > me.y + me.height || me.y > o.y + o.height))
                    return;
                float dx = me.x - o.x, dz = me.z - o.z;
                float want = me.radius + o.radius;
                float d2 = dx * dx + dz * dz;
                if (d2 >= (want - kOverlapSlack) * (want - kOverlapSlack)) return;
                float d = std::sqrt(d2);
                if (d < 1e-4f) {
                    // On top of one another: part them along the list's own order.
                    dx = o.agent < 0 || static_cast<int>(i) < o.agent ? 1.0f : -1.0f;
                    dz = 0;
                    d = 1;
                }
                float share = (want - d) * (o.agent < 0 ? 1.0f : 0.5f) / d;
                pushes_[i * 2] += dx * share;
                pushes_[i * 2 + 1] += dz * share;
                any = true;
            });
        }
        if (!any) {
            // Nothing overlaps: on to the obstacles' round, if there is one.
            round = std::max(round, kSeparateRounds - 1);
            continue;
        }
        for (size_t i = 0; i < agents_.size(); ++i) {
            if (pushes_[i * 2] == 0 && pushes_[i * 2 + 1] == 0) continue;
            dtCrowdAgent* ag = crowd_->getEditableAgent(agents_[i]->crowdIndex_);
            float to[3] = {ag->npos[0] + pushes_[i * 2], ag->npos[1], ag->npos[2] + pushes_[i * 2 + 1]};
            ag->corridor.movePosition(to, query_, &dt_->filter);
            dtVcopy(ag->npos, ag->corridor.getPos());
            Body& me = bodies_[static_cast<size_t>(bodyOf_[i])];
            me.x = ag->npos[0];
            me.y = ag->npos[1];
            me.z = ag->npos[2];
        }
    }
}

void NavMeshSystem::WriteTransform(NavMeshAgent& a, float dt) {
    const dtCrowdAgent* ag = crowd_->getAgent(a.crowdIndex_);
    Transform& t = a.transform();
    if (a.updatePosition) {
        Vector3 p{ag->npos[0], ag->npos[1] + a.baseOffset, ag->npos[2]};
        if (a.writePending_ || !(p == a.written_)) {
            Vector3 v = FromF(ag->vel);
            if (a.updateRotation && dt > 0 && HorizontalSqr(v) > 1e-4f) {
                Quaternion face = Quaternion::LookRotation(Vector3{v.x, 0, v.z});
                t.SetPositionAndRotation(p, Quaternion::RotateTowards(t.rotation(), face, a.angularSpeed * dt));
            } else {
                t.SetPosition(p);
            }
            a.written_ = p;
            a.writePending_ = false;
        }
    }
    a.writtenVersion_ = t.worldVersion();
}

void NavMeshSystem::Update(World& world) {
    world_ = &world;
    plannedThisUpdate_ = 0;
    struct Tally {
        NavMeshSystem& s;
        ~Tally() { s.plannedLastUpdate_ = s.plannedThisUpdate_; }
    } tally{*this};
    if (dirty_) {
        if (!agents_.empty() || enabledSources_ > 0) {
            Build();
        } else if (mesh_) {
            // The scene that had a mesh is gone and nothing needs one now; the next scene's
            // sources or agents bring a new build.
            dtFreeCrowd(crowd_);
            crowd_ = nullptr;
            FreeMesh();
        }
    }
    if (agents_.empty()) return;

    for (size_t i = 0; i < agents_.size(); ++i) {
        NavMeshAgent& a = *agents_[i];
        Transform& t = a.transform();
        if (a.crowdIndex_ < 0) {
            // Waiting to be placed: try again once the mesh or the transform changed.
            if (a.placeTriedGeneration_ != generation_ || a.placeTriedVersion_ != t.worldVersion()) Place(a);
        } else if (t.worldVersion() != a.writtenVersion_) {
            // Moved by someone else: put down where it now is, keeping its destination.
            if (!ApproxEqual(t.position(), a.written_) || !a.updatePosition) {
                bool hadPath = a.hasPath_;
                if (PlaceAt(a, t.position() - Vector3{0, a.baseOffset, 0})) {
                    if (hadPath) RequestPath(a);
                } else {
                    ClearPath(a);
                }
            }
            a.writtenVersion_ = t.worldVersion();
        }
        ApplyParams(a, false);
    }
    PlanQueued();

    float dt = world.time().deltaTime;
    if (dt <= 0 || !crowd_ || dt_->inCrowd == 0) {
        for (NavMeshAgent* a : agents_)
            if (a->crowdIndex_ >= 0) WriteTransform(*a, 0);
        return;
    }
    GatherBodies();
    Follow();
    before_.resize(agents_.size() * 3);
    int queued = 0;
    for (size_t i = 0; i < agents_.size(); ++i) {
        if (agents_[i]->crowdIndex_ < 0) continue;
        dtCrowdAgent* ag = crowd_->getEditableAgent(agents_[i]->crowdIndex_);
        dtVcopy(&before_[i * 3], ag->npos);
        // Standing in a queue: no steering, corners or moving until the one ahead goes on. The
        // crowd then does not see it either; Follow and Separate, which do, keep the others off.
        // An agent that steers round others stays in, so that those like it see it too.
        if (LeftOutOfCrowd(*agents_[i])) {
            ag->active = false;
            ++queued;
        }
    }
    crowd_->update(dt, nullptr);
    for (NavMeshAgent* a : agents_)
        if (LeftOutOfCrowd(*a)) crowd_->getEditableAgent(a->crowdIndex_)->active = true;
    queuedLastUpdate_ = queued;
    Unstick(dt);
    StepAside(dt);
    GatherBodies();
    Separate();
    for (NavMeshAgent* a : agents_) {
        if (a->crowdIndex_ < 0) continue;
        AfterMove(*a);
        WriteTransform(*a, dt);
    }
}

}  // namespace engine
