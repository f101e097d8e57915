#pragma once
// Long cabins side by side with a lobby in front of them, for crowds of passengers that all walk
// at once: the crowd test and the crowd benchmarks share it.
//
// Each cabin has rows of six seats (3 + aisle + 3) with legroom wide enough to walk into and an
// aisle two can walk abreast in, and holds at most kSeatsPerCabin passengers, so a big crowd
// boards through several aisles at once (one aisle seats about one passenger a second).
// Before each cabin's aisle the lobby holds that cabin's passengers in a block kLobbyColumns
// wide. The block's left half takes the seats left of the aisle and walks in on the left, the
// right half the seats on the right: two lanes per aisle that never cross. Each side fills from
// the back row forwards, window seat first, so that passengers never have to pass one another
// inside a row. The passengers are the game's own (NPC_Controller with a navigation agent),
// switched on together, nearest the cabins first, and with no standing time: every one of them
// takes a seat and sets off in the same frame.
//
// The layout matters: with one stream per aisle (or streams meeting from both sides at the
// aisle's mouth, or an aisle one passenger wide) the crowd jams where walkers meet head on.
#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/world.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_source.h"
#include "engine/nav/nav_mesh_system.h"
#include "game/npc/npc_controller.h"
#include "game/npc/seats_checker.h"

namespace crowd {

constexpr float kRowPitch = 1.2f;
constexpr float kSeatDepth = 0.4f;
constexpr float kSeatWidth = 0.5f;
constexpr float kAisleHalf = 0.8f;  // two can walk abreast
constexpr float kCabinHalf = kAisleHalf + 3 * kSeatWidth + 0.1f;  // inner side of the walls
constexpr float kSpacing = 0.8f;  // between passengers on the lobby grid
constexpr float kAgentRadius = 0.3f;

constexpr int kSeatsPerCabin = 150;
constexpr int kLobbyColumns = 4;                            // standing places across a cabin's block
constexpr float kCabinPitch = 2 * (kCabinHalf + 0.2f);     // centre to centre, walls touching

struct CrowdCabin {
    engine::World world;
    SeatsChecker* checker = nullptr;
    std::vector<NPC_Controller*> passengers;
    int cabins = 0;
    int rows = 0;  // in each cabin

    explicit CrowdCabin(int n) {
        cabins = std::max(1, (n + kSeatsPerCabin - 1) / kSeatsPerCabin);
        // Passengers per cabin, as even as they go: the first n % cabins take one more.
        std::vector<int> share(static_cast<size_t>(cabins), n / cabins);
        for (int k = 0; k < n % cabins; ++k) ++share[static_cast<size_t>(k)];
        // Each cabin boards in two lanes: the left half of its lobby block takes the seats left
        // of the aisle, the right half those on the right, so nobody crosses the other lane.
        auto quota = [&](int k, int side) { return (share[static_cast<size_t>(k)] + 1 - side) / 2; };
        rows = (quota(0, 0) + 2) / 3;
        const float length = static_cast<float>(rows) * kRowPitch + 1.0f;
        auto cabinX = [&](int k) { return (static_cast<float>(k) - 0.5f * static_cast<float>(cabins - 1)) * kCabinPitch; };

        checker = world.CreateGameObject("Seats")->AddComponent<SeatsChecker>();
        // Each cabin side's seats in the order they fill: back row first, window first, aisle
        // last. Index k * 2 + side (0 left, 1 right).
        std::vector<std::vector<Seat*>> laneSeats(static_cast<size_t>(cabins) * 2);
        for (int k = 0; k < cabins; ++k) {
            const float cx = cabinX(k);
            // Cabin floor from z = 0 backwards, walls along both sides.
            Box("CabinFloor", {cx, -0.1f, length * 0.5f}, {2 * kCabinHalf, 0.2f, length}, engine::NavArea::Walkable);
            for (int side = -1; side <= 1; side += 2)
                Box("CabinWall", {cx + static_cast<float>(side) * (kCabinHalf + 0.1f), 1.1f, length * 0.5f},
                    {0.2f, 2.2f, length}, engine::NavArea::NotWalkable);
            for (int r = rows - 1; r >= 0; --r) {
                float z = 1.0f + static_cast<float>(r) * kRowPitch;
                for (int side = -1; side <= 1; side += 2)
                    Box("SeatBlock", {cx + static_cast<float>(side) * (kAisleHalf + 1.5f * kSeatWidth), 0.55f, z},
                        {3 * kSeatWidth, 1.1f, kSeatDepth}, engine::NavArea::NotWalkable);
                for (int lane = 0; lane < 2; ++lane)
                    for (int c = 0; c < 3; ++c) {
                        // c counts from the window in.
                        float inward = kAisleHalf + (2.5f - static_cast<float>(c)) * kSeatWidth;
                        float x = lane == 0 ? -inward : inward;
                        engine::GameObject* seat = world.CreateGameObject("Seat", &checker->transform());
                        seat->transform().SetPosition({cx + x, 0, z});
                        engine::GameObject* anchor = world.CreateGameObject("Anchor", &seat->transform());
                        // A little forward on the cushion: the legroom in front is the way in.
                        anchor->transform().SetLocalPosition({0, 0.45f, -0.05f});
                        Seat* s = seat->AddComponent<Seat>();
                        s->seatAnchor = anchor;
                        laneSeats[static_cast<size_t>(k * 2 + lane)].push_back(s);
                    }
            }
        }

        // The lobby in front: for each cabin a block of standing places kLobbyColumns wide
        // before its aisle, with a metre all round.
        const int lines = (quota(0, 0) + kLobbyColumns / 2 - 1) / (kLobbyColumns / 2);
        const float lobbyWidth = static_cast<float>(cabins) * kCabinPitch + 2.0f;
        const float lobbyDepth = static_cast<float>(lines) * kSpacing + 2.0f;
        Box("LobbyFloor", {0, -0.1f, -lobbyDepth * 0.5f}, {lobbyWidth, 0.2f, lobbyDepth}, engine::NavArea::Walkable);

        // Passengers are created (and so take their seats) line by line, nearest the cabins
        // first; the seat list is laid out in the same order, so that each passenger is handed
        // the next seat of the lane it stands in.
        std::vector<size_t> taken(laneSeats.size(), 0);
        for (int line = 0; line < lines; ++line)
            for (int k = 0; k < cabins; ++k)
                for (int column = 0; column < kLobbyColumns; ++column) {
                    const int lane = column < kLobbyColumns / 2 ? 0 : 1;
                    size_t& next = taken[static_cast<size_t>(k * 2 + lane)];
                    if (static_cast<int>(next) >= quota(k, lane)) continue;
                    checker->allSeats.push_back(laneSeats[static_cast<size_t>(k * 2 + lane)][next++]);
                    float x = cabinX(k) + (static_cast<float>(column) - 0.5f * (kLobbyColumns - 1)) * kSpacing;
                    float z = -1.0f - static_cast<float>(line) * kSpacing;
                    AddPassenger({x, 0, z});
                }
        // The seats nobody is meant for go last.
        for (size_t l = 0; l < laneSeats.size(); ++l)
            for (size_t i = taken[l]; i < laneSeats[l].size(); ++i) checker->allSeats.push_back(laneSeats[l][i]);

        engine::BuildNavMesh(world);
        for (NPC_Controller* p : passengers) p->gameObject().SetActive(true);
    }

    CrowdCabin(const CrowdCabin&) = delete;
    CrowdCabin& operator=(const CrowdCabin&) = delete;

    int Seated() const {
        int s = 0;
        for (const NPC_Controller* p : passengers) s += p->phase() == NPC_Controller::Phase::Seated ? 1 : 0;
        return s;
    }

    // Steps until every passenger sits or maxFrames went by; the frames stepped.
    int RunUntilSeated(int maxFrames) {
        int f = 0;
        while (f < maxFrames && Seated() < static_cast<int>(passengers.size())) {
            world.Step(1.0f / 60.0f);
            ++f;
        }
        return f;
    }

    // Of the passengers still walking, the pairs whose centres are closer than their two radii
    // less `tolerance` (on the floor plane), and the deepest overlap seen.
    struct Overlaps {
        int pairs = 0;
        float deepest = 0;
    };
    Overlaps Overlapping(float tolerance) const {
        std::vector<const NPC_Controller*> walking;
        for (const NPC_Controller* p : passengers)
            if (p->phase() == NPC_Controller::Phase::Walking && p->agent && p->agent->isActiveAndEnabled())
                walking.push_back(p);
        // Buckets of one metre: two radii of 0.3 m never reach beyond the next bucket.
        auto key = [](float x, float z) {
            return (static_cast<long long>(std::floor(x)) << 32) ^ (static_cast<long long>(std::floor(z)) & 0xffffffff);
        };
        std::unordered_map<long long, std::vector<size_t>> grid;
        for (size_t i = 0; i < walking.size(); ++i) {
            engine::Vector3 p = walking[i]->transform().position();
            grid[key(p.x, p.z)].push_back(i);
        }
        Overlaps o;
        for (size_t i = 0; i < walking.size(); ++i) {
            engine::Vector3 p = walking[i]->transform().position();
            for (int dx = -1; dx <= 1; ++dx)
                for (int dz = -1; dz <= 1; ++dz) {
                    auto it = grid.find(key(p.x + static_cast<float>(dx), p.z + static_cast<float>(dz)));
                    if (it == grid.end()) continue;
                    for (size_t j : it->second) {
                        if (j <= i) continue;
                        engine::Vector3 q = walking[j]->transform().position();
                        float d = std::sqrt((p.x - q.x) * (p.x - q.x) + (p.z - q.z) * (p.z - q.z));
                        float want = walking[i]->agent->radius + walking[j]->agent->radius;
                        if (d < want - tolerance) {
                            ++o.pairs;
                            o.deepest = std::max(o.deepest, want - d);
                        }
                    }
                }
        }
        return o;
    }

private:
    void AddPassenger(engine::Vector3 at) {
        engine::GameObject* p = world.CreateGameObject("Passenger" + std::to_string(passengers.size()));
        p->SetActive(false);
        p->SetTag("NPC");
        p->transform().SetPosition(at);
        auto* agent = p->AddComponent<engine::NavMeshAgent>();
        agent->speed = 2.0f;
        agent->angularSpeed = 360.0f;
        agent->radius = kAgentRadius;
        // As the game's passengers: they keep to their lane and queue, with no steering round
        // one another (which would send them across the other lane).
        agent->obstacleAvoidanceType = engine::ObstacleAvoidanceType::NoObstacleAvoidance;
        agent->separationWeight = 0;
        auto* npc = p->AddComponent<NPC_Controller>();
        npc->spawnIdleTime = 0;
        passengers.push_back(npc);
    }

    void Box(const std::string& name, engine::Vector3 center, engine::Vector3 size, engine::NavArea area) {
        engine::GameObject* go = world.CreateGameObject(name);
        go->transform().SetPosition(center);
        auto* source = go->AddComponent<engine::NavMeshSource>();
        source->size = size;
        source->area = area;
    }
};

}  // namespace crowd
