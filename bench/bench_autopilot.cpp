// The headless game played by the autopilot, wall time:
//   autopilot_3_flights_s   three flights from the splash screen (content/scenes/Splash.json)
//                           through the menu into the cabin, to the fourth flight's start,
//                           through the player's controls alone; autopilot_3_flights_s_frames is the number
//                           of 60 Hz frames they took.
//   human_pace_flight_min   game minutes a flight takes at a player's pace, from entering the cabin
//                           to Landed: the median of the first three flights (seed 4, human pace);
//                           human_pace_flight_N_min gives each of them, and
//                           human_pace_first_payout_s is the longest wait for a flight's first money.
//   fast_pace_flight_min    the same median at the fast pace of autopilot_3_flights_s.
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "app/autopilot/run.h"
#include "bench/bench_report.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/render/register_types.h"
#include "engine/scene/scene_manager.h"
#include "engine/setup/engine_setup.h"
#include "game/register_types.h"

namespace {

// Timed by hand (the figure is in seconds): the median wall time of the iterations.
void AutopilotThreeFlights(benchmark::State& state) {
    RegisterAllTypes();
    engine::UsePlaceholderRenderAssets();
    engine::UseContentFolder(TTU_SOURCE_DIR "/content");
    engine::LogCapture silence;  // the game's own log lines stay out of the figures
    long long frames = 0;
    std::vector<double> seconds;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        engine::Random::InitState(4);
        engine::World w;
        engine::SceneManager::Of(w).SetContentRoot(TTU_SOURCE_DIR "/content");
        std::string error;
        if (!engine::SceneManager::Of(w).LoadSceneNow("Splash", &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        autopilot::RunOptions options;
        options.flights = 3;
        options.quiet = true;
        const autopilot::RunResult result = autopilot::Run(w, options);
        if (!result.failure.empty()) {
            state.SkipWithError(result.failure.c_str());
            return;
        }
        frames = result.frames;
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
    std::sort(seconds.begin(), seconds.end());
    bench::PrintFigure("autopilot_3_flights_s", seconds[seconds.size() / 2], "s");
    bench::PrintFigure("autopilot_3_flights_s_frames", static_cast<double>(frames), "");
}
BENCHMARK(AutopilotThreeFlights)->Iterations(3)->UseRealTime();

// Game time, not wall time: one run per pace is the figure (the runs are repeatable).
autopilot::RunResult PlayThreeFlights(autopilot::Pace pace, std::string& error) {
    engine::Random::InitState(4);
    engine::World w;
    engine::SceneManager::Of(w).SetContentRoot(TTU_SOURCE_DIR "/content");
    if (!engine::SceneManager::Of(w).LoadSceneNow("Splash", &error)) return {0, error, autopilot::FlightLog(true)};
    autopilot::RunOptions options;
    options.flights = 3;
    options.quiet = true;
    options.pace = pace;
    options.paceSeed = 4;
    autopilot::RunResult result = autopilot::Run(w, options);
    error = result.failure;
    return result;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void FlightLengths(benchmark::State& state) {
    RegisterAllTypes();
    engine::UsePlaceholderRenderAssets();
    engine::UseContentFolder(TTU_SOURCE_DIR "/content");
    engine::LogCapture silence;
    for (auto _ : state) {
        std::string error;
        const autopilot::RunResult human = PlayThreeFlights(autopilot::Pace::Human, error);
        if (!error.empty()) {
            state.SkipWithError(("human pace: " + error).c_str());
            return;
        }
        const autopilot::RunResult fast = PlayThreeFlights(autopilot::Pace::Fast, error);
        if (!error.empty()) {
            state.SkipWithError(("fast pace: " + error).c_str());
            return;
        }
        const std::vector<double>& lengths = human.log.flightSeconds();
        const std::vector<double>& payouts = human.log.firstPayoutSeconds();
        bench::PrintFigure("human_pace_flight_min", Median(lengths) / 60, "min");
        for (size_t i = 0; i < lengths.size(); ++i)
            bench::PrintFigure("human_pace_flight_" + std::to_string(i + 1) + "_min", lengths[i] / 60, "min");
        bench::PrintFigure("human_pace_first_payout_s", *std::max_element(payouts.begin(), payouts.end()), "s");
        bench::PrintFigure("fast_pace_flight_min", Median(fast.log.flightSeconds()) / 60, "min");
    }
}
BENCHMARK(FlightLengths)->Iterations(1)->UseRealTime();

}  // namespace
