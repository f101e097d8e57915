#pragma once
// A long cabin with a lobby in front of it, for crowds of passengers that all walk at once: the
// crowd test and the crowd benchmarks share it.
//
// The cabin has rows of six seats (3 + aisle + 3) with legroom wide enough to walk into; the
// seats fill from the back row forwards, window seats first, so that passengers never have to
// pass one another inside a row. The passengers are the game's own (NPC_Controller with a
// navigation agent), switched on together on a grid in the lobby, nearest the cabin first, and
// with no standing time: every one of them takes a seat and sets off in the same frame.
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
constexpr float kAisleHalf = 0.5f;
constexpr float kCabinHalf = kAisleHalf + 3 * kSeatWidth + 0.1f;  // inner side of the walls
constexpr float kSpacing = 0.8f;  // between passengers on the lobby grid
constexpr float kAgentRadius = 0.3f;

struct CrowdCabin {
    engine::World world;
    SeatsChecker* checker = nullptr;
    std::vector<NPC_Controller*> passengers;
    int rows = 0;

    explicit CrowdCabin(int n) {
        rows = (n + 5) / 6;
        const float length = static_cast<float>(rows) * kRowPitch + 1.0f;
        // Cabin floor from z = 0 backwards, walls along both sides.
        Box("CabinFloor", {0, -0.1f, length * 0.5f}, {2 * kCabinHalf, 0.2f, length}, engine::NavArea::Walkable);
        for (int side = -1; side <= 1; side += 2)
            Box("CabinWall", {static_cast<float>(side) * (kCabinHalf + 0.1f), 1.1f, length * 0.5f},
                {0.2f, 2.2f, length}, engine::NavArea::NotWalkable);
        // The lobby in front: a square grid of standing places with a metre all round.
        const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
        const int lines = (n + columns - 1) / columns;
        const float lobbyWidth = static_cast<float>(columns) * kSpacing + 2.0f;
        const float lobbyDepth = static_cast<float>(lines) * kSpacing + 2.0f;
        Box("LobbyFloor", {0, -0.1f, -lobbyDepth * 0.5f}, {std::max(lobbyWidth, 2 * kCabinHalf), 0.2f, lobbyDepth},
            engine::NavArea::Walkable);

        checker = world.CreateGameObject("Seats")->AddComponent<SeatsChecker>();
        // Seat columns across a row, window first on each side, aisle last.
        const int fillOrder[6] = {0, 5, 1, 4, 2, 3};
        for (int r = rows - 1; r >= 0; --r) {
            float z = 1.0f + static_cast<float>(r) * kRowPitch;
            for (int side = -1; side <= 1; side += 2)
                Box("SeatBlock", {static_cast<float>(side) * (kAisleHalf + 1.5f * kSeatWidth), 0.55f, z},
                    {3 * kSeatWidth, 1.1f, kSeatDepth}, engine::NavArea::NotWalkable);
            for (int c : fillOrder) {
                float x = c < 3 ? -(kAisleHalf + (2.5f - static_cast<float>(c)) * kSeatWidth)
                                : kAisleHalf + (static_cast<float>(c - 3) + 0.5f) * kSeatWidth;
                engine::GameObject* seat = world.CreateGameObject("Seat", &checker->transform());
                seat->transform().SetPosition({x, 0, z});
                engine::GameObject* anchor = world.CreateGameObject("Anchor", &seat->transform());
                // A little forward on the cushion: the legroom in front is the way in.
                anchor->transform().SetLocalPosition({0, 0.45f, -0.05f});
                Seat* s = seat->AddComponent<Seat>();
                s->seatAnchor = anchor;
                checker->allSeats.push_back(s);
            }
        }

        for (int i = 0; i < n; ++i) {
            int line = i / columns, column = i % columns;
            float x = (static_cast<float>(column) - 0.5f * static_cast<float>(columns - 1)) * kSpacing;
            float z = -1.0f - static_cast<float>(line) * kSpacing;
            engine::GameObject* p = world.CreateGameObject("Passenger" + std::to_string(i));
            p->SetActive(false);
            p->SetTag("NPC");
            p->transform().SetPosition({x, 0, z});
            auto* agent = p->AddComponent<engine::NavMeshAgent>();
            agent->speed = 2.0f;
            agent->angularSpeed = 360.0f;
            agent->radius = kAgentRadius;
            auto* npc = p->AddComponent<NPC_Controller>();
            npc->spawnIdleTime = 0;
            passengers.push_back(npc);
        }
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
    void Box(const std::string& name, engine::Vector3 center, engine::Vector3 size, engine::NavArea area) {
        engine::GameObject* go = world.CreateGameObject(name);
        go->transform().SetPosition(center);
        auto* source = go->AddComponent<engine::NavMeshSource>();
        source->size = size;
        source->area = area;
    }
};

}  // namespace crowd
