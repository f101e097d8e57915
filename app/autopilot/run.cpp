/*
 * Steps a world with input from the autopilot or a recording, logs each frame, and settles on one
 * failure text at the end. The autopilot's own failure takes precedence over the log's verdict.
 */
#include "app/autopilot/run.h"

#include <sstream>

#include "app/autopilot/autopilot.h"
#include "engine/core/world.h"

namespace autopilot {

std::string RunResult::Summary() const {
    std::ostringstream line;
    line << "Run: " << log.flightsLanded() << " flights landed, " << log.nextFlightsStarted()
         << " next flights started, money " << log.money() << " (start " << log.startMoney() << ", rewards "
         << log.rewardsPaid() << ", doubled " << log.doubledPay() << ", spent " << log.spent() << "), " << frames
         << " frames; tasks";
    for (int id : log.tasksFinished()) line << ' ' << id;
    line << "; states";
    for (const std::string& state : log.states()) line << ' ' << state;
    return line.str();
}

RunResult Run(engine::World& world, const RunOptions& options) {
    RunResult result{0, "", FlightLog(options.quiet)};
    Autopilot pilot(options.pace, options.paceSeed);
    // 60 frames × 60 seconds × 15 minutes is 54000 frames a flight, so 108000 for two.
    const long long limit = options.maxFrames > 0 ? options.maxFrames : 60LL * 60 * 15 * options.flights;
    const size_t replayed = options.replay ? options.replay->frames.size() : 0;
    while (result.frames < limit && !world.quitRequested()) {
        if (options.replay && static_cast<size_t>(result.frames) >= replayed) break;
        FrameInput in = options.replay ? options.replay->frames[static_cast<size_t>(result.frames)] : pilot.Next(world);
        // Next may have just given up; its input is then neither recorded nor applied.
        if (!pilot.failure().empty()) break;
        // Recorded after the checks above, so the recording gains one entry for each frame
        // stepped.
        if (options.record) options.record->frames.push_back(in);
        in.Apply(world);
        world.Step(1.0f / 60.0f);
        ++result.frames;
        result.log.AfterFrame(world);
        if (result.log.nextFlightsStarted() >= options.flights) break;
    }
    result.failure = pilot.failure();
    if (result.failure.empty()) {
        result.failure = result.log.Verdict(options.flights);
        // Reaching the limit matters only if the verdict finds a fault; a run that finishes on its
        // last allowed frame still passes.
        if (!result.failure.empty() && result.frames >= limit)
            result.failure = "stopped after " + std::to_string(limit) + " frames: " + result.failure;
    }
    return result;
}

}  // namespace autopilot
