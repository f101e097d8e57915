// Routines (coroutines owned by a component) and delayed calls.
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "tests/engine/core/probe.h"

using namespace engine;
using namespace coretest;

namespace {

// Writes "<name>.end" to the journal when its scope ends, however that happens.
struct Guard {
    std::string name;
    // As a local of a coroutine, a Guard is destroyed with the coroutine's frame at the latest, so
    // the line marks when the routine ended, whether it ran out or was stopped.
    ~Guard() { Journal().push_back(name + ".end"); }
};

class Routines : public ::testing::Test {
protected:
    void SetUp() override {
        Journal().clear();
        w.SetFixedDeltaTime(1000);
        owner = AddProbe(w.CreateGameObject("Owner"), {.label = "owner"});
        owner->quiet = true;
        // This Step gets Start and the first Update over with, so owner->updates is 1 when a test
        // begins and the journal, emptied next, holds just what the test causes.
        w.Step();
        Journal().clear();
    }
    World w;
    Probe* owner = nullptr;
};

// Counts its own steps: one inside StartRoutine, then one a frame, so n frames give n + 1. It has
// no end of its own and runs until it is stopped.
Routine Steps(const char* name, int* steps) {
    Guard g{name};
    while (true) {
        ++*steps;
        co_await NextFrame();
    }
}

Routine Once(int* steps) {
    ++*steps;
    co_return;
}

TEST_F(Routines, StartingRunsTheFirstStepAtOnce) {
    int a = 0, b = 0;
    // The id is nonzero while the routine lives. Id 0 means that nothing is left running: the
    // routine ended in its first step, or it was not started at all.
    RoutineId id = owner->StartRoutine(Steps("a", &a));
    EXPECT_EQ(a, 1);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(owner->StartRoutine(Once(&b)), 0u) << "ended in its first step";
    EXPECT_EQ(b, 1);
    EXPECT_EQ(owner->RunningRoutines(), 1);

    // Many at once, each at its own pace.
    int c = 0;
    owner->StartRoutine(Steps("c", &c));
    w.StepFrames(3);
    EXPECT_EQ(a, 4);
    EXPECT_EQ(c, 4);
    EXPECT_EQ(owner->RunningRoutines(), 2);

    // An inactive object runs nothing and says so.
    GameObject* off = w.CreateGameObject("Off");
    Probe* p = AddProbe(off);
    off->SetActive(false);
    LogCapture log;
    int d = 0;
    // Calling Steps only makes the coroutine; its body first runs inside StartRoutine. A refused
    // start therefore leaves d at 0.
    EXPECT_EQ(p->StartRoutine(Steps("d", &d)), 0u);
    EXPECT_EQ(d, 0);
    EXPECT_TRUE(log.Has(LogLevel::Warning,
                        "Routine couldn't be started because the game object 'Off' is inactive!"));
}

Routine WaitThenCount(double seconds, bool real, int* steps) {
    while (true) {
        if (real) co_await WaitRealtime(seconds);
        else co_await WaitSeconds(seconds);
        ++*steps;
    }
}

TEST_F(Routines, GameWaitsHoldAtTimeScaleZeroRealWaitsGoOn) {
    int game = 0, real = 0;
    owner->StartRoutine(WaitThenCount(1.0, false, &game));
    owner->StartRoutine(WaitThenCount(1.0, true, &real));
    // The default frame is 1/60 s, so 59 frames fall just short of the one-second waits and the
    // 60th reaches them.
    w.StepFrames(59);
    EXPECT_EQ(game, 0);
    w.Step();
    EXPECT_EQ(game, 1) << "resumes in the frame that reaches the wait";
    EXPECT_EQ(real, 1);

    // RunFor counts real seconds. At scale 0 three of them finish three real waits (1 + 3 = 4) and
    // no game wait. At scale 2 one real second is two game seconds, so game goes from 1 to 3 and
    // real from 4 to 5.
    w.SetTimeScale(0);
    w.RunFor(3.0);
    EXPECT_EQ(game, 1);
    EXPECT_EQ(real, 4);
    EXPECT_EQ(w.time().deltaTime, 0.0f);

    w.SetTimeScale(2);
    w.RunFor(1.0);
    EXPECT_EQ(game, 3);
    EXPECT_EQ(real, 5);
}

TEST_F(Routines, NextFrameAndWaitUntilNeverEndInTheFrameTheyBegan) {
    int fromUpdate = 0, polls = 0, afterUntil = 0;
    bool open = true;
    // A coroutine lambda reads its captures through the lambda object, not from the coroutine's
    // frame, so it is kept in a named local that outlives the steps that resume it.
    auto until = [&]() -> Routine {
        co_await WaitUntil([&] {
            ++polls;
            return open;
        });
        ++afterUntil;
    };
    owner->hooks.update = [&](Probe& self) {
        // The Step in SetUp was update 1, so this fires once, in the next Step. It starts both
        // routines in the middle of a frame, ahead of that frame's routine phase.
        if (self.updates == 2) {
            self.StartRoutine(Steps("u", &fromUpdate));
            self.StartRoutine(until());
        }
    };
    w.Step();
    EXPECT_EQ(fromUpdate, 1) << "started in Update; the routine phase of the same frame must not resume it";
    EXPECT_EQ(polls, 0) << "the condition is first tested in the next frame, although it already holds";
    w.Step();
    EXPECT_EQ(fromUpdate, 2);
    EXPECT_EQ(polls, 1);
    EXPECT_EQ(afterUntil, 1);

    // Tested once a frame until it holds.
    open = false;
    // Five frames with the condition false give 5 tests, and the frame after it turns true gives a
    // sixth. The finished routine then tests no more, so polls stays at 6.
    polls = 0;
    owner->StartRoutine(until());
    w.StepFrames(5);
    EXPECT_EQ(polls, 5);
    open = true;
    w.Step();
    EXPECT_EQ(afterUntil, 2);
    w.StepFrames(3);
    EXPECT_EQ(polls, 6);

    // A routine that starts one on a component later in the frame's order.
    Probe* later = AddProbe(w.CreateGameObject("Later"));
    w.Step();
    int started = 0;
    // The starter resumes during a frame and starts a routine on a component whose turn is still
    // to come. started must stay at 1 until the next frame, or the new routine would get two steps
    // in one.
    auto starter = [&]() -> Routine {
        co_await NextFrame();
        later->StartRoutine(Steps("s", &started));
    };
    owner->StartRoutine(starter());
    w.Step();
    EXPECT_EQ(started, 1);
    w.Step();
    EXPECT_EQ(started, 2);
}

// ---- stopping ----

struct StopCase {
    const char* name;
    std::function<void(Probe&, RoutineId)> stop;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages;
// without it the raw bytes of the struct would be shown.
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class StopRoutines : public Routines, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopRoutines, EndsTheRoutineWhereItStands) {
    int steps = 0;
    RoutineId id = owner->StartRoutine(Steps("r", &steps));
    w.StepFrames(2);
    ASSERT_EQ(steps, 3);
    GetParam().stop(*owner, id);
    EXPECT_EQ(JournalOf(".end"), (Lines{"r.end"})) << "the frame is destroyed at once; locals' destructors run";
    EXPECT_EQ(owner->RunningRoutines(), 0);
    // Switching the object and the component back on must not revive a routine that was ended, so
    // steps stays at 3.
    owner->gameObject().SetActive(true);
    owner->SetEnabled(true);
    w.StepFrames(3);
    EXPECT_EQ(steps, 3);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, StopRoutines,
    ::testing::Values(StopCase{"StopRoutine", [](Probe& p, RoutineId id) { EXPECT_TRUE(p.StopRoutine(id)); }},
                      StopCase{"StopAllRoutines", [](Probe& p, RoutineId) { p.StopAllRoutines(); }},
                      StopCase{"ObjectOff", [](Probe& p, RoutineId) { p.gameObject().SetActive(false); }},
                      StopCase{"ParentOff",
                               [](Probe& p, RoutineId) {
                                   // The owner's own active flag stays on; it becomes inactive
                                   // only through its parent. The parent is still active when the
                                   // owner moves under it, so it is the switch-off that ends the
                                   // routine.
                                   GameObject* parent = p.world().CreateGameObject("Parent");
                                   p.transform().SetParent(&parent->transform());
                                   parent->SetActive(false);
                               }}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(Routines, DisablingTheComponentDoesNotStopItsRoutines) {
    int steps = 0;
    owner->StartRoutine(Steps("r", &steps));
    owner->SetEnabled(false);
    w.StepFrames(2);
    EXPECT_EQ(steps, 3);
    EXPECT_FALSE(owner->StopRoutine(12345));
}

TEST_F(Routines, DestroyingTheOwnerEndsItsRoutinesAtTheEndOfTheFrame) {
    int steps = 0;
    owner->StartRoutine(Steps("r", &steps));
    // Destroy only marks the object here, so the journal is still empty. At the end of the frame
    // OnDisable comes first, then the routine's locals go, then OnDestroy, so those destructors
    // run before the component's OnDestroy.
    w.Destroy(&owner->gameObject());
    EXPECT_TRUE(Journal().empty());
    w.Step();
    EXPECT_EQ(steps, 2) << "still runs in the frame of the destroy";
    EXPECT_EQ(Journal(), (Lines{"owner.OnDisable", "r.end", "owner.OnDestroy"}));
}

TEST_F(Routines, ARoutineStoppingItsOwnersRoutinesWhileItRuns) {
    int before = 0, after = 0, childSteps = 0;
    auto child = [&]() -> Routine {
        Guard g{"child"};
        ++childSteps;
        co_await NextFrame();
    };
    auto stopper = [&](bool switchOff) -> Routine {
        Guard g{"stopper"};
        co_await NextFrame();
        // The routine stops itself while it is running, and a coroutine's frame may be destroyed
        // only while it is suspended. The stop therefore has to take hold at the co_await below,
        // before the child's body runs.
        if (switchOff) owner->gameObject().SetActive(false);
        else owner->StopAllRoutines();
        co_await child();  // a stopped routine must not go on into a child
        ++after;
    };
    for (bool switchOff : {false, true}) {
        SCOPED_TRACE(switchOff ? "object switched off" : "StopAllRoutines");
        Journal().clear();
        owner->gameObject().SetActive(true);
        before = after = childSteps = 0;
        owner->StartRoutine(stopper(switchOff));
        owner->StartRoutine(Steps("sibling", &before));  // resumes after the stopper in a frame
        w.Step();
        EXPECT_EQ(childSteps, 0);
        EXPECT_EQ(after, 0);
        EXPECT_EQ(before, 1) << "the sibling was stopped before its turn";
        EXPECT_EQ(owner->RunningRoutines(), 0);
        Lines ends = JournalOf(".end");
        std::sort(ends.begin(), ends.end());
        EXPECT_EQ(ends, (Lines{"sibling.end", "stopper.end"}));
        w.StepFrames(2);
        EXPECT_EQ(after, 0);
    }
}

// ---- child routines ----

Routine Child(const char* name, int waitFrames, int* local) {
    Guard g{name};
    Journal().push_back(std::string(name) + ".first");
    // With waitFrames 0 the child does not suspend here. local points into the awaiting parent's
    // frame, which has to stay alive until the child has ended.
    for (int i = 0; i < waitFrames; ++i) co_await NextFrame();
    ++*local;
}

TEST_F(Routines, AwaitingAChildRunsItToItsEndFirst) {
    auto parent = [&]() -> Routine {
        int count = 0;
        Journal().push_back("parent.first");
        co_await Child("c1", 0, &count);  // ends in its first step: the parent goes on at once
        Journal().push_back("parent.after c1 " + std::to_string(count));
        co_await Child("c2", 2, &count);
        Journal().push_back("parent.after c2 " + std::to_string(count));
        co_await NextFrame();
        Journal().push_back("parent.last");
    };
    owner->StartRoutine(parent());
    EXPECT_EQ(Journal(), (Lines{"parent.first", "c1.first", "c1.end", "parent.after c1 1", "c2.first"}));
    Journal().clear();
    // c2 waits two frames. This step ends its first wait; the next ends the second and lets the
    // parent go on in the same frame as far as its own NextFrame, so "parent.last" needs a third
    // step.
    w.Step();
    EXPECT_TRUE(Journal().empty());
    w.Step();
    EXPECT_EQ(Journal(), (Lines{"c2.end", "parent.after c2 2"})) << "the parent resumes in the frame the child ends";
    w.Step();
    EXPECT_EQ(Journal(), (Lines{"c2.end", "parent.after c2 2", "parent.last"}));
    EXPECT_EQ(owner->RunningRoutines(), 0);
}

TEST_F(Routines, SwitchingTheOwnerOffEndsTheChildBeforeItsParent) {
    // The child keeps a pointer to its parent's local and reads it as it unwinds.
    struct Watch {
        int* seen;
        // Reads through the pointer while unwinding, so if the parent's frame went first this
        // would read freed memory. Seeing 7 shows that the child was destroyed while the parent's
        // local still lived.
        ~Watch() { Journal().push_back("child.end sees " + std::to_string(*seen)); }
    };
    auto child = [](int* parentLocal) -> Routine {
        Watch watch{parentLocal};
        while (true) co_await WaitSeconds(10);
    };
    auto parent = [&]() -> Routine {
        auto local = std::make_unique<int>(7);
        Guard g{"parent"};
        co_await child(local.get());
    };
    owner->StartRoutine(parent());
    w.Step();
    owner->gameObject().SetActive(false);
    EXPECT_EQ(Journal(), (Lines{"owner.OnDisable", "child.end sees 7", "parent.end"}));
}

// ---- delayed calls ----

class Caller : public Component {
public:
    static void Bind(Binder<Caller>& b) { b.Method("Ping", &Caller::Ping); }
    void Ping() {
        calls.push_back(world().time().time);
        ++pings;
    }
    std::vector<double> calls;
    // Static, so it can still be read after the component that counted has been destroyed.
    static inline int pings = 0;
};

TEST_F(Routines, InvokeAndInvokeRepeatingOnGameTime) {
    RegisterComponent<Caller>("Caller");
    GameObject* go = w.CreateGameObject("C");
    Caller* c = go->AddComponent<Caller>();
    w.SetFixedDeltaTime(1000);
    const double t0 = w.time().time;
    const float dt = 0.1f;

    // Due after 0.3 s with frames of 0.1 s, so two frames make no call and the third does.
    c->Invoke("Ping", 0.3f);
    EXPECT_TRUE(c->IsInvoking("Ping"));
    w.StepFrames(2, dt);
    EXPECT_TRUE(c->calls.empty());
    w.Step(dt);
    ASSERT_EQ(c->calls.size(), 1u);
    EXPECT_NEAR(c->calls[0] - t0, 0.3, 1e-4);
    w.StepFrames(5, dt);
    EXPECT_EQ(c->calls.size(), 1u) << "once";
    EXPECT_FALSE(c->IsInvoking());

    // First call after the delay, then every period; held while time scale is 0.
    c->calls.clear();
    const double t1 = w.time().time;
    c->InvokeRepeating("Ping", 0.5f, 0.2f);
    // Nine frames of 0.1 s reach 0.9 s, which makes three calls: at 0.5, then 0.7 and 0.9.
    w.StepFrames(9, dt);
    ASSERT_EQ(c->calls.size(), 3u);
    EXPECT_NEAR(c->calls[0] - t1, 0.5, 1e-4);
    EXPECT_NEAR(c->calls[1] - t1, 0.7, 1e-4);
    EXPECT_NEAR(c->calls[2] - t1, 0.9, 1e-4);
    w.SetTimeScale(0);
    w.StepFrames(10, dt);
    EXPECT_EQ(c->calls.size(), 3u);
    w.SetTimeScale(1);
    c->CancelInvoke("Ping");
    w.StepFrames(5, dt);
    EXPECT_EQ(c->calls.size(), 3u);

    // An unknown name warns when due; destroying the component cancels what is pending.
    LogCapture log;
    c->Invoke("Nope", 0);
    w.Step(dt);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Trying to Invoke method: Caller.Nope couldn't be called."));
    Caller::pings = 0;
    // First due after 0.1 s, in the same frame that completes the destroy below, so that one call
    // still happens and the two frames after it add none.
    c->InvokeRepeating("Ping", 0.1f, 0.1f);
    w.Destroy(c);
    w.StepFrames(3, dt);
    EXPECT_TRUE(go->components().empty());
    EXPECT_EQ(Caller::pings, 1) << "due in the frame of the destroy, then never again";
}

}  // namespace

namespace {

// name is taken by value so that the frame holds its own copy; a reference to the caller's
// temporary would dangle after the first suspension.
Routine WaitForName(std::string name, const std::string* current, int* resumed) {
    // A condition owning a string is named before it is awaited (g++ 12 frees the captures of
    // such a temporary twice when it is written inside the co_await).
    auto named = [name, current] { return *current == name; };
    co_await WaitUntil(named);
    auto other = [name, current] { return *current != name; };
    // The condition is already false when this is reached, yet it is first tested in the next
    // frame. That is why the test needs two Steps after it sets current.
    co_await WaitWhile(other);
    ++*resumed;
}

}  // namespace

TEST_F(Routines, ConditionsThatOwnStringsAreAwaitedByName) {
    static_assert(!kConditionSafeInAwait<std::function<bool()>>, "a temporary owning a resource is refused");
    static_assert(kConditionSafeInAwait<std::function<bool()>&>);
    static_assert(kConditionSafeInAwait<decltype([] { return true; })>);
    std::string current = "nobody";
    int resumed = 0;
    // 64 characters are too many for the inline buffer of the usual std::string, so the captured
    // copies own heap memory, the case that naming the condition is for.
    ASSERT_TRUE(owner->StartRoutine(WaitForName(std::string(64, 'p'), &current, &resumed)).running());
    w.Step();
    EXPECT_EQ(resumed, 0);
    current = std::string(64, 'p');
    w.Step();
    w.Step();
    EXPECT_EQ(resumed, 1);
}
