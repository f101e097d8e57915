// Cost of the engine's frame loop, per simulated frame.
//   frame_10k_components_us   one World::Step over 10,000 objects, each with one component whose
//                             Update does a trivial amount of work
//   resume_10k_routines_us    one World::Step in which 10,000 routines (10 on each of 1,000
//                             components) resume from NextFrame and wait for the next frame
#include <vector>

#include "bench/bench_report.h"
#include "engine/core/world.h"

namespace {

class Spinner : public engine::Component {
public:
    void Update() override { angle += 0.5f; }
    float angle = 0;
};

class Idle : public engine::Component {};

engine::Routine EveryFrame(long long* resumes) {
    while (true) {
        co_await engine::NextFrame();
        ++*resumes;
    }
}

void BM_frame_10k_components_us(benchmark::State& state) {
    engine::World world;
    std::vector<Spinner*> spinners;
    for (int i = 0; i < 10000; ++i) spinners.push_back(world.CreateGameObject("Spinner")->AddComponent<Spinner>());
    world.Step();  // Start runs here, not in the measured frames
    for (auto _ : state) world.Step();
    float total = 0;
    for (Spinner* s : spinners) total += s->angle;
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_frame_10k_components_us)->Unit(benchmark::kMicrosecond);

void BM_resume_10k_routines_us(benchmark::State& state) {
    engine::World world;
    long long resumes = 0;
    for (int i = 0; i < 1000; ++i) {
        auto* c = world.CreateGameObject("Runner")->AddComponent<Idle>();
        for (int k = 0; k < 10; ++k) c->StartRoutine(EveryFrame(&resumes));
    }
    world.Step();
    resumes = 0;
    long long frames = 0;
    for (auto _ : state) {
        world.Step();
        ++frames;
    }
    if (resumes != frames * 10000) state.SkipWithError("not every routine resumed once a frame");
}
BENCHMARK(BM_resume_10k_routines_us)->Unit(benchmark::kMicrosecond);

}  // namespace
