/*
 * Runs a probe on a worker thread and publishes its reading at the start of a frame. At most one
 * probe is in flight: BeginFrame launches it, polls the slot on later frames, and joins the thread
 * once the reading is there. Everything but the slot belongs to the main thread.
 */
#include "engine/platform/reachability.h"

#include <mutex>
#include <optional>

namespace engine {

// What the worker hands back; the only thing it shares with the main thread.
struct ReachabilityMonitor::Slot {
    std::mutex mutex;
    std::optional<NetworkReachability> reading;
};

ReachabilityMonitor::~ReachabilityMonitor() {
    // Destroying a thread that is still joinable would end the program.
    if (worker_.joinable()) worker_.join();
}

void ReachabilityMonitor::Start(std::function<NetworkReachability()> probe, double everySeconds) {
    probe_ = std::move(probe);
    interval_ = everySeconds > 0 ? everySeconds : 30;
    if (!slot_) slot_ = std::make_shared<Slot>();
    requested_ = true;
}

void ReachabilityMonitor::Check() {
    if (probe_ && !inFlight_) requested_ = true;
}

void ReachabilityMonitor::BeginFrame(World& w) {
    if (!probe_) return;
    const double now = w.time().unscaledTime;
    if (inFlight_) {
        std::optional<NetworkReachability> reading;
        {
            std::lock_guard<std::mutex> lock(slot_->mutex);
            // Swapping empties the slot for the next probe and holds the lock only briefly.
            reading.swap(slot_->reading);
        }
        if (!reading) return;
        inFlight_ = false;
        ++landed_;
        Platform::Of(w).reachability = *reading;
        if (worker_.joinable()) worker_.join();  // it has handed its reading over: done
    }
    if (!requested_ && now < next_) return;
    requested_ = false;
    inFlight_ = true;
    // Counted from the launch: started at 10 with an interval of 30, the next is due at 40, or in
    // the frame a slower probe lands.
    next_ = now + interval_;
    // The worker gets its own copies, so a new Start can replace probe_ while the old one runs.
    auto slot = slot_;
    auto probe = probe_;
    worker_ = std::thread([slot, probe] {
        const NetworkReachability reading = probe();
        std::lock_guard<std::mutex> lock(slot->mutex);
        slot->reading = reading;
    });
}

}  // namespace engine
