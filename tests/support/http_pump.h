#pragma once
// Steps a world until an HTTP request has its answer. The request runs on a worker thread, so
// real time must pass; the frames keep running meanwhile (no sleep, the loop only yields).
#include <chrono>
#include <memory>
#include <thread>

#include "engine/core/world.h"
#include "engine/platform/http.h"

namespace testsupport {

// Frames stepped until `done` held; -1 when it did not within `seconds` of real time.
template <class Pred>
long long StepUntil(engine::World& w, Pred done, double seconds = 10) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    long long frames = 0;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return -1;
        w.Step();
        ++frames;
        std::this_thread::yield();
    }
    return frames;
}

}  // namespace testsupport
