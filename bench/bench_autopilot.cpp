// The headless game played by the autopilot, wall time:
//   autopilot_3_flights_s   three flights from the splash screen (content/scenes/Splash.json)
//                           through the menu into the cabin, to the fourth flight's start,
//                           through the player's controls alone; autopilot_3_flights_s_frames is the number
//                           of 60 Hz frames they took.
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

}  // namespace
