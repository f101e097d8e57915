// Cost of physics queries, per operation.
//   aim_ray_10k_colliders_us   one aim ray (nearest hit, no distance limit, default layers) from
//                              eye height in a scene of 10,000 static colliders (boxes, spheres
//                              and capsules on a floor, 1.5 m apart), nothing moving; the rays
//                              turn through 1,024 directions and positions
#include <random>
#include <vector>

#include "bench/bench_report.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"

namespace {

using namespace engine;

void BM_aim_ray_10k_colliders_us(benchmark::State& state) {
    World world;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const int side = 100;
    const float spacing = 1.5f;
    GameObject* floor = world.CreateGameObject("Floor");
    floor->transform().SetPosition({side * spacing / 2, -0.5f, side * spacing / 2});
    floor->AddComponent<BoxCollider>()->SetSize({side * spacing, 1, side * spacing});
    for (int i = 0; i < side * side - 1; ++i) {
        GameObject* go = world.CreateGameObject("Prop");
        float size = 0.3f + 0.7f * unit(rng);
        go->transform().SetPosition({(i % side) * spacing, size / 2 + 1.5f * unit(rng), (i / side) * spacing});
        go->transform().SetEulerAngles({0, 360 * unit(rng), 0});
        switch (i % 3) {
            case 0: go->AddComponent<BoxCollider>()->SetSize({size, size, size}); break;
            case 1: go->AddComponent<SphereCollider>()->SetRadius(size / 2); break;
            default: go->AddComponent<CapsuleCollider>()->SetRadius(size / 4); break;
        }
    }
    std::vector<Ray> rays;
    for (int i = 0; i < 1024; ++i) {
        Vector3 eye{side * spacing * unit(rng), 1.6f, side * spacing * unit(rng)};
        Quaternion look = Quaternion::Euler(-20 + 40 * unit(rng), 360 * unit(rng), 0);
        rays.emplace_back(eye, look * Vector3::forward());
    }
    world.Step();  // the colliders join the physics world here, not in the measured loop

    RaycastHit hit;
    size_t next = 0, hits = 0;
    for (auto _ : state) {
        hits += Physics::Raycast(rays[next], hit) ? 1 : 0;
        next = (next + 1) % rays.size();
    }
    benchmark::DoNotOptimize(hits);
    if (world.System<PhysicsWorld>().colliderCount() != side * side) state.SkipWithError("colliders missing");
}
BENCHMARK(BM_aim_ray_10k_colliders_us)->Unit(benchmark::kMicrosecond);

}  // namespace
