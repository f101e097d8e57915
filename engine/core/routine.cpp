#include "engine/core/routine.h"

#include <algorithm>

namespace engine {
namespace {
double g_gameTime = 0;
double g_realTime = 0;
}  // namespace

double detail::RoutineClock::GameTime() { return g_gameTime; }
double detail::RoutineClock::RealTime() { return g_realTime; }

namespace {
// Innermost frame first, as a call stack unwinds: a child may still use its parent's locals
// (through a pointer or reference it was given) in its own destructors.
void DestroyFrames(Routine::Handle h) {
    if (!h) return;
    DestroyFrames(h.promise().child);
    h.destroy();
}
}  // namespace

void Routine::Destroy() {
    if (!h_) return;
    // A routine that was never started, or is being discarded, owns its child chain.
    DestroyFrames(std::exchange(h_, {}));
}

void RoutineSet::DestroyChain(Routine::Handle top) {
    Routine r(top);  // its destructor destroys the whole chain
}

bool RoutineSet::Advance(size_t index, double gameTime, double realTime, bool firstStep) {
    g_gameTime = gameTime;
    g_realTime = realTime;
    const Routine::Handle top = entries_[index].top;
    bool resumedByWait = false;
    while (true) {
        // Stopped by its own last step (or by one it started): go no further, not even into
        // a child it was about to await.
        if (entries_[index].stopped) return false;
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
        if (p.failure) std::rethrow_exception(std::exchange(p.failure, nullptr));
    }
}

bool RoutineSet::Run(size_t index, double gameTime, double realTime, bool firstStep, bool* failed) {
    try {
        return Advance(index, gameTime, realTime, firstStep);
    } catch (...) {
        if (failed) *failed = true;
        detail::ReportRoutineFault(owner_, std::current_exception());
        return true;
    }
}

RoutineStart RoutineSet::Start(Routine r, double gameTime, double realTime, long long frame) {
    if (!r.Valid()) return {};
    RoutineId id = nextId_++;
    size_t index = entries_.size();
    entries_.push_back({id, r.Release(), false, frame});
    ++running_;
    bool failed = false;
    if (Run(index, gameTime, realTime, true, &failed)) MarkStopped(entries_[index]);
    bool ended = entries_[index].stopped;
    --running_;
    if (running_ == 0) Sweep();
    if (failed) return {0, RoutineStart::Outcome::Failed};
    if (ended) return {0, RoutineStart::Outcome::Finished};
    return {id, RoutineStart::Outcome::Running};
}

void RoutineSet::Tick(double gameTime, double realTime, long long frame) {
    ++running_;
    // Routines started during this tick already ran their first step; they wait for next frame.
    size_t n = entries_.size();
    for (size_t i = 0; i < n && i < entries_.size(); ++i) {
        if (entries_[i].stopped) continue;
        if (frame >= 0 && entries_[i].startFrame == frame) continue;  // started earlier this frame
        if (Run(i, gameTime, realTime, false)) MarkStopped(entries_[i]);
    }
    --running_;
    if (running_ == 0) Sweep();
}

void RoutineSet::Sweep() {
    if (!anyStopped_) return;
    anyStopped_ = false;
    // Out of the list first: the frames' destructors may start or stop routines here.
    std::vector<Routine::Handle> dead;
    std::erase_if(entries_, [&dead](const Entry& e) {
        if (e.stopped) dead.push_back(e.top);
        return e.stopped;
    });
    for (Routine::Handle h : dead) DestroyChain(h);
}

bool RoutineSet::Stop(RoutineId id) {
    for (auto& e : entries_) {
        if (e.id == id && !e.stopped) {
            MarkStopped(e);
            if (running_ == 0) Sweep();
            return true;
        }
    }
    return false;
}

void RoutineSet::StopAll() {
    for (auto& e : entries_) MarkStopped(e);
    if (running_ == 0) Sweep();
}

int RoutineSet::Count() const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.stopped; }));
}

}  // namespace engine
