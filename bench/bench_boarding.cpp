// Boarding of N passengers, per simulated frame (60 Hz, headless).
//   boarding_n15_us_per_frame    15 passengers, 3 rows of six seats
//   boarding_n850_us_per_frame   850 passengers, 142 rows
// A cabin of seat rows (3 + aisle + 3) with a door at the front. Passengers are pooled, all
// created up front and switched off; one is released at the door each second, stands 2 s, takes
// the first free seat and walks there by navigation agent; on arrival it sits (agent off, parented
// to the seat). Meanwhile the player casts one aim ray per frame from the front of the cabin.
// Each benchmark iteration runs 60 simulated seconds; the figure is the time of one frame
// (World::Step, the ray included), averaged over the run. Building the cabin and its navigation
// mesh is not timed.
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_source.h"
#include "engine/nav/nav_mesh_system.h"
#include "engine/physics/physics.h"

namespace {

using engine::GameObject;
using engine::Vector3;

constexpr float kRowPitch = 0.9f;
constexpr float kSeatWidth = 0.5f;
constexpr float kAisleHalf = 0.5f;
constexpr int kFrames = 60 * 60;

struct Seat {
    engine::Transform* anchor = nullptr;
    bool occupied = false;
};

struct Cabin {
    std::vector<Seat> seats;
    Seat* TakeFreeSeat() {
        for (Seat& s : seats)
            if (!s.occupied) {
                s.occupied = true;
                return &s;
            }
        return nullptr;
    }
};

class Passenger : public engine::Component {
public:
    Cabin* cabin = nullptr;
    bool seated = false;
    void OnEnable() override { StartRoutine(Board()); }

private:
    engine::Routine Board() {
        auto* agent = GetComponent<engine::NavMeshAgent>();
        agent->SetEnabled(false);
        co_await engine::WaitSeconds(2);
        Seat* seat = cabin->TakeFreeSeat();
        if (!seat) {
            gameObject().SetActive(false);
            co_return;
        }
        agent->SetEnabled(true);
        agent->isStopped = false;
        agent->SetDestination(seat->anchor->position());
        co_await engine::WaitUntil([agent] {
            return agent->enabled() && !agent->pathPending() && agent->remainingDistance() <= 0.3f;
        });
        agent->SetEnabled(false);
        transform().SetParent(seat->anchor, false);
        transform().SetLocalPositionAndRotation({}, engine::Quaternion::identity());
        seated = true;
    }
};

class Spawner : public engine::Component {
public:
    std::vector<GameObject*> pool;
    int count = 0;
    void Start() override { StartRoutine(Release()); }

private:
    engine::Routine Release() {
        for (int i = 0; i < count; ++i) {
            for (GameObject* p : pool)
                if (!p->activeSelf()) {
                    p->transform().SetPositionAndRotation(transform().position(), transform().rotation());
                    p->SetActive(true);
                    break;
                }
            co_await engine::WaitSeconds(1);
        }
    }
};

// The player's crosshair: one ray a frame, sweeping across the aisle.
class Aim : public engine::Component {
public:
    long long hits = 0;
    void Update() override {
        float t = engine::Time::time();
        Vector3 dir = engine::Quaternion::Euler(20, 35 * std::sin(t * 0.7f), 0) * Vector3::forward();
        engine::RaycastHit hit;
        if (engine::Physics::Raycast(transform().position(), dir, hit, 3.0f)) ++hits;
    }
};

GameObject* Block(engine::World& w, const std::string& name, Vector3 center, Vector3 size, engine::NavArea area) {
    GameObject* go = w.CreateGameObject(name);
    go->transform().SetPosition(center);
    auto* source = go->AddComponent<engine::NavMeshSource>();
    source->size = size;
    source->area = area;
    go->AddComponent<engine::BoxCollider>()->SetSize(size);
    return go;
}

struct Boarding {
    engine::World world;
    Cabin cabin;
    Spawner* spawner = nullptr;
    Aim* aim = nullptr;
    std::vector<Passenger*> passengers;

    explicit Boarding(int n) {
        int rows = (n + 5) / 6;
        float length = static_cast<float>(rows) * kRowPitch;
        // Floor from the door area in front of row 0 to behind the last row.
        Block(world, "Floor", {0, -0.1f, (length - 4.0f) * 0.5f + 0.5f}, {4.2f, 0.2f, length + 5.0f},
              engine::NavArea::Walkable);
        for (int r = 0; r < rows; ++r) {
            float z = static_cast<float>(r) * kRowPitch;
            for (int side = -1; side <= 1; side += 2) {
                float x = static_cast<float>(side) * (kAisleHalf + 1.5f * kSeatWidth);
                Block(world, "Seats" + std::to_string(r), {x, 0.55f, z + 0.25f}, {3 * kSeatWidth, 1.1f, 0.5f},
                      engine::NavArea::NotWalkable);
            }
            for (int c = 0; c < 6; ++c) {
                float x = c < 3 ? -(kAisleHalf + (2.5f - static_cast<float>(c)) * kSeatWidth)
                                : kAisleHalf + (static_cast<float>(c - 3) + 0.5f) * kSeatWidth;
                GameObject* anchor = world.CreateGameObject("SeatAnchor");
                anchor->transform().SetPosition({x, 0.45f, z + 0.25f});
                cabin.seats.push_back({&anchor->transform(), false});
            }
        }
        GameObject* door = world.CreateGameObject("Spawner");
        door->transform().SetPosition({-1.2f, 0, -2.5f});
        spawner = door->AddComponent<Spawner>();
        spawner->count = n;
        for (int i = 0; i < n; ++i) {
            GameObject* p = world.CreateGameObject("Passenger", &door->transform());
            p->SetTag("NPC");
            p->transform().SetLocalPosition({});
            auto* capsule = p->AddComponent<engine::CapsuleCollider>();
            capsule->SetRadius(0.3f);
            capsule->SetHeight(1.8f);
            capsule->SetCenter({0, 0.9f, 0});
            p->AddComponent<engine::NavMeshAgent>();
            auto* passenger = p->AddComponent<Passenger>();
            passenger->cabin = &cabin;
            p->SetActive(false);
            spawner->pool.push_back(p);
            passengers.push_back(passenger);
        }
        GameObject* player = world.CreateGameObject("Player");
        player->transform().SetPosition({0, 1.6f, -1.5f});
        aim = player->AddComponent<Aim>();
        engine::BuildNavMesh(world);
    }

    int Seated() const {
        int s = 0;
        for (Passenger* p : passengers) s += p->seated ? 1 : 0;
        return s;
    }
};

void RunBoarding(benchmark::State& state, int n, int expectSeated) {
    for (auto _ : state) {
        auto boarding = std::make_unique<Boarding>(n);
        auto start = std::chrono::steady_clock::now();
        for (int f = 0; f < kFrames; ++f) boarding->world.Step(1.0f / 60.0f);
        std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count() / kFrames);
        if (boarding->aim->hits == 0) {
            state.SkipWithError("the aim ray never hit anything");
            break;
        }
        if (boarding->Seated() < expectSeated) {
            state.SkipWithError(("only " + std::to_string(boarding->Seated()) + " passengers sat down").c_str());
            break;
        }
    }
}

void BM_boarding_n15_us_per_frame(benchmark::State& state) { RunBoarding(state, 15, 15); }
// In 60 s, 60 of the 850 are released; the last ones are still standing or walking at the end.
void BM_boarding_n850_us_per_frame(benchmark::State& state) { RunBoarding(state, 850, 50); }

BENCHMARK(BM_boarding_n15_us_per_frame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_boarding_n850_us_per_frame)->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);

}  // namespace
