#pragma once
// Timed step routines: C++20 coroutines owned by a component.
//
//   engine::Routine Blink(Light* l) {
//       while (true) {
//           l->enabled = !l->enabled;
//           co_await engine::WaitSeconds(0.5f);     // game time: holds while time scale is 0
//       }
//   }
//   StartRoutine(Blink(light));                    // runs up to the first wait at once
//
// Every wait names its clock, and no wait ends in the frame it began: a routine started during
// a frame (in Update, Start, or another routine) resumes in the next frame at the earliest.
// A routine may also co_await another Routine, which then runs to its end first (its first step
// at once, inside the parent's step). Stopping the owner's routines, switching its object off or destroying it
// destroys the coroutine frames where they stand (locals' destructors run). Routine is move-only.
// A step that throws (a WaitUntil condition too) ends the whole routine, children included; the
// owner's component and object are named in one error line and the other routines go on.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

// Every await_suspend below is kept out of line ([[gnu::noinline]]): inlined, clang 14 at -O2
// crashes while splitting a routine that awaits two different waits in the two branches of an if.

namespace engine {

class Component;

enum class WaitKind { None, GameSeconds, RealSeconds, NextFrame, Until, Child };

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0;                     // clock value to reach (game or real seconds)
        std::function<bool()> predicate;      // for WaitKind::Until
        std::coroutine_handle<promise_type> child;
        bool started = false;
        std::exception_ptr failure;           // what ended the step, until the scheduler reports it

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() noexcept { failure = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Destroy(); }

    bool Valid() const { return static_cast<bool>(h_); }
    bool Done() const { return !h_ || h_.done(); }
    Handle Release() { return std::exchange(h_, {}); }

    // Awaiting a routine runs it as a child: the parent resumes when the child ends.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    [[gnu::noinline]] void await_suspend(Handle parent) noexcept {
        parent.promise().wait = WaitKind::Child;
        parent.promise().child = Release();
    }
    void await_resume() const noexcept {}

private:
    void Destroy();
    Handle h_;
};

namespace detail {
// Set by the routine scheduler while it resumes routines so that waits can read the clocks.
struct RoutineClock {
    static double GameTime();
    static double RealTime();
};
}  // namespace detail

namespace detail {
// Writes the line for a routine step that threw (defined with the component).
void ReportRoutineFault(const Component* owner, std::exception_ptr e) noexcept;
}  // namespace detail

// Resumes at the first frame whose game time has advanced by at least `seconds`.
struct WaitSeconds {
    double seconds;
    explicit WaitSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    [[gnu::noinline]] void await_suspend(Routine::Handle h) const {
        h.promise().wait = WaitKind::GameSeconds;
        h.promise().until = detail::RoutineClock::GameTime() + seconds;
    }
    void await_resume() const noexcept {}
};

// Resumes once `seconds` of real (unscaled) time have passed; goes on while paused.
struct WaitRealtime {
    double seconds;
    explicit WaitRealtime(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    [[gnu::noinline]] void await_suspend(Routine::Handle h) const {
        h.promise().wait = WaitKind::RealSeconds;
        h.promise().until = detail::RoutineClock::RealTime() + seconds;
    }
    void await_resume() const noexcept {}
};

// Resumes in the routine phase of the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    [[gnu::noinline]] void await_suspend(Routine::Handle h) const { h.promise().wait = WaitKind::NextFrame; }
    void await_resume() const noexcept {}
};

// Tests the condition once a frame, from the next frame on; resumes in the first frame it holds.
//
// g++ 12 destroys a temporary with a destructor twice when it stands inside a co_await expression,
// so a lambda capturing a string, written in place, frees the string twice. Such a condition is
// named first and passed by name (a capture-free lambda or one capturing `this` is fine in place):
//   auto seated = [name] { return IsSeated(name); };
//   co_await WaitUntil(seated);
template <class F>
inline constexpr bool kConditionSafeInAwait =
    std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_cvref_t<F>>;

struct WaitUntil {
    std::function<bool()> predicate;
    template <class F>
    explicit WaitUntil(F&& p) : predicate(std::forward<F>(p)) {
        static_assert(kConditionSafeInAwait<F>,
                      "name a condition that owns resources before awaiting it (see WaitUntil)");
    }
    bool await_ready() const noexcept { return false; }
    [[gnu::noinline]] void await_suspend(Routine::Handle h) {
        h.promise().wait = WaitKind::Until;
        h.promise().predicate = std::move(predicate);
    }
    void await_resume() const noexcept {}
};

struct WaitWhile {
    std::function<bool()> predicate;
    template <class F>
    explicit WaitWhile(F&& p) : predicate(std::forward<F>(p)) {
        static_assert(kConditionSafeInAwait<F>,
                      "name a condition that owns resources before awaiting it (see WaitUntil)");
    }
    bool await_ready() const noexcept { return false; }
    [[gnu::noinline]] void await_suspend(Routine::Handle h) {
        h.promise().wait = WaitKind::Until;
        h.promise().predicate = [p = std::move(predicate)] { return !p(); };
    }
    void await_resume() const noexcept {}
};

// Identifies a started routine for StopRoutine; 0 means "none was started".
using RoutineId = unsigned long long;

// What starting a routine did. Converts to the id for StopRoutine (0 unless still running).
struct RoutineStart {
    enum class Outcome : uint8_t {
        Running,   // it waits; it goes on in a later frame
        Finished,  // it ran to its end (or stopped itself) in its first step
        Failed,    // its first step threw (reported in the log)
        Refused,   // nothing ran: the owner is inactive or destroyed, or there was no routine
    };
    RoutineId id = 0;
    Outcome outcome = Outcome::Refused;

    bool running() const { return outcome == Outcome::Running; }
    bool finished() const { return outcome == Outcome::Finished; }
    bool failed() const { return outcome == Outcome::Failed; }
    bool refused() const { return outcome == Outcome::Refused; }
    operator RoutineId() const { return id; }
};

// Owns running routines; a Component has one.
class RoutineSet {
public:
    // The owner is named when one of its routines fails (may be null: then no object is named).
    explicit RoutineSet(const Component* owner = nullptr) : owner_(owner) {}
    RoutineSet(const RoutineSet&) = delete;
    RoutineSet& operator=(const RoutineSet&) = delete;
    ~RoutineSet() { StopAll(); }

    // Runs the first step now; says whether the routine is running, ended or failed in that step.
    // `frame` is the world's frame count: a routine started in a frame never resumes in that
    // same frame's Tick, whichever phase started it.
    RoutineStart Start(Routine r, double gameTime, double realTime, long long frame = -1);
    // Resumes every routine whose wait is over; called once a frame by the world.
    void Tick(double gameTime, double realTime, long long frame = -1);
    bool Stop(RoutineId id);
    void StopAll();
    int Count() const;
    bool Empty() const { return entries_.empty(); }

private:
    struct Entry {
        RoutineId id;
        Routine::Handle top;
        bool stopped = false;
        long long startFrame = -1;
    };
    void Sweep();
    void MarkStopped(Entry& e) {
        e.stopped = true;
        anyStopped_ = true;
    }
    // Runs the innermost frame of entry `index` while its wait is satisfied; true when the
    // routine has ended. Stops as soon as the entry is stopped (by its own step or another).
    // Indices stay valid while running_ > 0: entries are only appended until the next Sweep.
    bool Advance(size_t index, double gameTime, double realTime, bool firstStep);
    static void DestroyChain(Routine::Handle top);
    // Advance, with a failure reported and the routine stopped; true when it ended either way.
    bool Run(size_t index, double gameTime, double realTime, bool firstStep, bool* failed = nullptr);
    const Component* owner_ = nullptr;
    std::vector<Entry> entries_;
    RoutineId nextId_ = 1;
    int running_ = 0;  // > 0 while a routine step runs: stops are then deferred
    bool anyStopped_ = false;  // some entry waits for Sweep
};

}  // namespace engine
