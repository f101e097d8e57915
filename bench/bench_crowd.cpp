// A crowd walking at once, per simulated frame (60 Hz, headless).
//   crowd_n150_us_per_frame    150 passengers, one cabin of 25 rows of six seats
//   crowd_n850_us_per_frame    850 passengers, six cabins of 24 rows
// Every passenger stands in a lobby in front of the cabins, takes a seat and sets off in the same
// frame (tests/support/crowd_cabin.h). An iteration runs until every one of them sits; the
// figure is the time of one frame (World::Step) averaged over that run, and a run in which
// anyone is left standing fails (printing how many and the cost per frame until then). Extra
// lines: the longest single frame (_worst_frame_us) and the frames taken, and how the queue
// flows: crowd_nN_seated_30s (passengers seated after 30 s of game time) and
// crowd_nN_all_seated_s (game seconds until the last one sat).
// Building the cabin and its navigation mesh is not timed.
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "bench/bench_report.h"
#include "tests/support/crowd_cabin.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

void RunCrowd(benchmark::State& state, int n, int maxFrames) {
    double worst = 0;
    int frames = 0;
    int seated30 = 0;
    const std::string name = "crowd_n" + std::to_string(n);
    for (auto _ : state) {
        auto cabin = std::make_unique<crowd::CrowdCabin>(n);
        double total = 0;
        frames = 0;
        while (frames < maxFrames && cabin->Seated() < n) {
            auto start = std::chrono::steady_clock::now();
            cabin->world.Step(kStep);
            std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            total += took.count();
            worst = std::max(worst, took.count());
            ++frames;
            if (frames == 30 * 60) seated30 = cabin->Seated();
        }
        if (frames < 30 * 60) seated30 = cabin->Seated();
        state.SetIterationTime(total / frames);
        if (cabin->Seated() < n) {
            // The cost so far still says something; the run fails all the same.
            bench::PrintFigure(name + "_unseated", n - cabin->Seated(), "");
            bench::PrintFigure(name + "_us_per_frame_unfinished", total / frames * 1e6, "us");
            state.SkipWithError(("only " + std::to_string(cabin->Seated()) + " of " + std::to_string(n) +
                                 " passengers sat down in " + std::to_string(frames) + " frames")
                                    .c_str());
            break;
        }
    }
    bench::PrintFigure(name + "_seated_30s", seated30, "");
    bench::PrintFigure(name + "_all_seated_s", frames * kStep, "s");
    state.counters["worst_frame_us"] = worst * 1e6;
    state.counters["frames"] = frames;
}

void BM_crowd_n150_us_per_frame(benchmark::State& state) { RunCrowd(state, 150, 60 * 180); }
void BM_crowd_n850_us_per_frame(benchmark::State& state) { RunCrowd(state, 850, 60 * 480); }

BENCHMARK(BM_crowd_n150_us_per_frame)->UseManualTime()->Iterations(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_crowd_n850_us_per_frame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

}  // namespace
