#pragma once
// Keeps Platform::reachability up to date without ever asking on the main thread: a probe (the
// device's interfaces, ProbeReachability) runs on a worker thread once at start, whenever a
// check is asked for (a "Try Again"), and every `interval` seconds of real time; its reading
// lands in the platform record at the start of a frame.
//
//   engine::ReachabilityMonitor::Of(world).Start(engine::ProbeReachability);
//
// Without Start nothing is measured and the record keeps what it was given (tests, headless).
#include <functional>
#include <memory>
#include <thread>

#include "engine/core/world.h"
#include "engine/platform/app_info.h"

namespace engine {

class ReachabilityMonitor : public WorldSystem {
public:
    static ReachabilityMonitor& Of(World& world) { return world.System<ReachabilityMonitor>(); }
    ~ReachabilityMonitor() override;  // waits for a probe under way

    // Measures at the next frame and then every `everySeconds` of real time with `probe`, which
    // runs on a worker thread and must touch nothing of the main thread's.
    void Start(std::function<NetworkReachability()> probe, double everySeconds = 30);
    // A measurement at the next frame (one under way already counts). Nothing before Start.
    void Check();
    // A measurement asked for has not landed yet: the record may be out of date.
    bool measuring() const { return requested_ || inFlight_; }
    int measurements() const { return landed_; }
    bool started() const { return static_cast<bool>(probe_); }
    double interval() const { return interval_; }

    int Order() const override { return -900; }
    void BeginFrame(World& w) override;

private:
    struct Slot;
    std::function<NetworkReachability()> probe_;
    double interval_ = 30;
    double next_ = 0;  // real time of the next measurement by the clock
    bool requested_ = false, inFlight_ = false;
    int landed_ = 0;
    std::shared_ptr<Slot> slot_;
    std::thread worker_;
};

}  // namespace engine
