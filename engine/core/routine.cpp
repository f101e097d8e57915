#include "engine/core/routine.h"

#include <algorithm>

namespace engine {
namespace {
double g_gameTime = 0;
double g_realTime = 0;
}  // namespace

double detail::RoutineClock::GameTime() { return g_gameTime; }
double detail::RoutineClock::RealTime() { return g_realTime; }

void Routine::Destroy() {
    if (!h_) return;
    // A routine that was never started, or is being discarded, owns its child chain.
    Handle h = h_;
    while (h) {
        Handle child = h.promise().child;
        h.destroy();
        h = child;
    }
    h_ = {};
}

void RoutineSet::DestroyChain(Routine::Handle top) {
    Routine r(top);  // its destructor destroys the whole chain
}

bool RoutineSet::Advance(Routine::Handle top, double gameTime, double realTime, bool firstStep) {
    g_gameTime = gameTime;
    g_realTime = realTime;
    bool resumedByWait = false;
    while (true) {
        Routine::Handle parent{};
        Routine::Handle h = top;
        while (h.promise().wait == WaitKind::Child && h.promise().child) {
            parent = h;
            h = h.promise().child;
        }
        if (h.done()) {
            if (h == top) return true;
            h.destroy();
            parent.promise().child = {};
            parent.promise().wait = WaitKind::None;  // the parent goes on in this same step
            continue;
        }
        auto& p = h.promise();
        bool go;
        if (!p.started || p.wait == WaitKind::None) {
            go = true;
        } else if (firstStep || resumedByWait) {
            go = false;  // one timed wait ends at most once per frame
        } else {
            switch (p.wait) {
                case WaitKind::GameSeconds: go = gameTime + 1e-6 >= p.until; break;
                case WaitKind::RealSeconds: go = realTime + 1e-6 >= p.until; break;
                case WaitKind::NextFrame: go = true; break;
                case WaitKind::Until: go = !p.predicate || p.predicate(); break;
                default: go = false; break;
            }
            if (go) resumedByWait = true;
        }
        if (!go) return false;
        p.started = true;
        p.wait = WaitKind::None;
        p.predicate = nullptr;
        h.resume();
    }
}

RoutineId RoutineSet::Start(Routine r, double gameTime, double realTime) {
    if (!r.Valid()) return 0;
    Routine::Handle h = r.Release();
    RoutineId id = nextId_++;
    entries_.push_back({id, h, false});
    ++running_;
    bool ended = Advance(h, gameTime, realTime, true);
    --running_;
    if (ended) {
        for (auto& e : entries_)
            if (e.id == id) e.stopped = true;
    }
    if (running_ == 0) Sweep();
    return ended ? 0 : id;
}

void RoutineSet::Tick(double gameTime, double realTime) {
    ++running_;
    // Routines started during this tick already ran their first step; they wait for next frame.
    size_t n = entries_.size();
    for (size_t i = 0; i < n && i < entries_.size(); ++i) {
        if (entries_[i].stopped) continue;
        Routine::Handle h = entries_[i].top;
        if (Advance(h, gameTime, realTime, false)) entries_[i].stopped = true;
    }
    --running_;
    if (running_ == 0) Sweep();
}

void RoutineSet::Sweep() {
    auto it = std::stable_partition(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.stopped; });
    std::vector<Entry> dead(it, entries_.end());
    entries_.erase(it, entries_.end());
    for (auto& e : dead) DestroyChain(e.top);
}

bool RoutineSet::Stop(RoutineId id) {
    for (auto& e : entries_) {
        if (e.id == id && !e.stopped) {
            e.stopped = true;
            if (running_ == 0) Sweep();
            return true;
        }
    }
    return false;
}

void RoutineSet::StopAll() {
    for (auto& e : entries_) e.stopped = true;
    if (running_ == 0) Sweep();
}

int RoutineSet::Count() const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.stopped; }));
}

}  // namespace engine
