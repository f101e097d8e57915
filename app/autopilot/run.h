#pragma once
// A run of the game on the manual clock, played by the autopilot or by a recording,
// frame by frame: the input of each frame is applied, the world stepped one 60 Hz frame, and the
// flight log brought up to date. Stops once the asked number of flights has landed and the next
// flight has started, when the autopilot gives up, when a replay runs out of frames, or at a
// frame limit. Shared by the headless game, its tests and the benchmark.
#include <cstdint>
#include <string>

#include "app/autopilot/autopilot.h"
#include "app/autopilot/flight_log.h"
#include "app/autopilot/frame_input.h"

namespace engine {
class World;
}

namespace autopilot {

struct RunOptions {
    int flights = 1;
    const Recording* replay = nullptr;  // null: the autopilot plays
    Pace pace = Pace::Fast;             // how the autopilot plays
    uint64_t paceSeed = 0;              // seeds the human pace's choices
    Recording* record = nullptr;        // every frame's input is added here
    long long maxFrames = 0;            // 0: fifteen game minutes a flight
    bool quiet = false;                 // no log lines (benchmarks)
};

struct RunResult {
    long long frames = 0;
    std::string failure;  // empty when every flight landed, the next one started and the money adds up
    FlightLog log;
    // One line with what a replay must reproduce: flights, states, tasks, money, frames.
    std::string Summary() const;
};

// The scene is loaded and the random generator seeded by the caller.
RunResult Run(engine::World& world, const RunOptions& options);

}  // namespace autopilot
