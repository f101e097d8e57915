// Faults stay small: a component that throws or reaches through an empty reference, in a
// callback, a routine step, a delayed call or an event listener, ends that call only.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/event_list.h"
#include "engine/core/fault.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"

using namespace engine;

namespace {

// Fails in Update, the way it is told to; its other callbacks are fine.
class Broken : public Component {
public:
    // Makes Explode callable by its text name, which Invoke and AddBinding use further down.
    static void Bind(Binder<Broken>& b) { b.Method("Explode", &Broken::Explode); }
    enum class How { Throws, EmptyRef, Nothing };
    How how = How::Nothing;
    int updates = 0, lateUpdates = 0;
    Ref<GameObject> target;  // never set

    void Update() override {
        ++updates;
        if (how == How::Throws) throw std::runtime_error("the tray has no slots");
        // Going through an unset Ref throws EmptyReferenceError; the cast to void only discards
        // the name.
        if (how == How::EmptyRef) (void)target->name();
    }
    void LateUpdate() override { ++lateUpdates; }
    void Explode() { throw std::logic_error("boom"); }
};

// Counts its frames and runs one good and one broken routine.
class Crew : public Component {
public:
    int updates = 0, goodSteps = 0, brokenSteps = 0;
    Ref<GameObject> target;
    void Update() override { ++updates; }
    // Each routine runs up to its first wait inside StartRoutine. Good therefore counts one step
    // in the first frame and one in each of the next 29, which makes 30.
    void Start() override {
        StartRoutine(Good());
        StartRoutine(BreaksAfterAWait());
    }
    Routine Good() {
        while (true) {
            ++goodSteps;
            co_await NextFrame();
        }
    }
    // Counts 1 before the wait and 2 after it, then the empty reference throws. The frames stepped
    // by the test must cover the 0.1 seconds, or the count stays at 1.
    Routine BreaksAfterAWait() {
        ++brokenSteps;
        co_await WaitSeconds(0.1);
        ++brokenSteps;
        (void)target->name();
        ++brokenSteps;  // never reached
    }
};

class Faults : public ::testing::Test {
protected:
    void SetUp() override {
        // The registered name is the one the log lines use, as in "Broken.Update". Crew is not
        // registered, so its line carries the C++ type name instead.
        RegisterComponent<Broken>("Broken");
        cabin = w.CreateGameObject("Cabin");
    }
    // Hangs the new object under Cabin, which is why the expected messages show paths such as
    // "Cabin/Tray".
    template <class T>
    T* Add(const std::string& name) {
        return w.CreateGameObject(name, &cabin->transform())->AddComponent<T>();
    }
    World w;
    // Declared after the world, so it is destroyed first and sees nothing logged while the world
    // is torn down.
    LogCapture log;
    GameObject* cabin = nullptr;
};

TEST_F(Faults, ABrokenComponentIsReportedAndTheSceneGoesOn) {
    auto* tray = Add<Broken>("Tray");
    tray->how = Broken::How::Throws;
    auto* seat = Add<Broken>("Seat");
    seat->how = Broken::How::EmptyRef;
    auto* crew = Add<Crew>("Crew");
    auto* board = Add<Broken>("Board");  // a healthy one after the broken ones

    w.StepFrames(30);

    // The broken ones are called every frame and fail every frame; the rest of their frame runs.
    EXPECT_EQ(tray->updates, 30);
    EXPECT_EQ(tray->lateUpdates, 30);
    EXPECT_EQ(seat->lateUpdates, 30);
    EXPECT_EQ(board->updates, 30);
    EXPECT_EQ(crew->updates, 30);
    EXPECT_EQ(crew->goodSteps, 30) << "the good routine keeps going beside the broken one";
    EXPECT_EQ(crew->brokenSteps, 2) << "the broken routine ends where it failed";
    EXPECT_EQ(crew->RunningRoutines(), 1);

    EXPECT_EQ(log.Count("Broken.Update on \"Cabin/Tray\" failed and was ended: the tray has no slots"), 30);
    EXPECT_EQ(log.Count("Broken.Update on \"Cabin/Seat\" failed and was ended: a reference that was never set or "
                        "whose object is destroyed was used"),
              30);
    EXPECT_EQ(log.Count("A routine of (anonymous namespace)::Crew on \"Cabin/Crew\" failed and was ended: a reference "
                        "that was never set or whose object is destroyed was used"),
              1);
    // 30 lines from Tray, 30 from Seat and 1 from the routine, which ends at its failure and so
    // cannot report again.
    EXPECT_EQ(log.Lines().size(), 61u) << "one line per failure, nothing else";
}

TEST_F(Faults, ABrokenDelayedCallOrListenerEndsOnlyItself) {
    auto* tray = Add<Broken>("Tray");
    // Tray's how stays at Nothing, so its Update adds no failures; only the calls by name throw.
    tray->Invoke("Explode", 0.0f);
    EventList<> onServe;
    int after = 0;
    // The two failing entries are added ahead of the counting one, so calls made in that order
    // must get past both to bring after to 1.
    onServe.AddListener([] { throw std::runtime_error("no glass"); });
    onServe.AddBinding(&tray->gameObject(), "Explode", {}, false);
    onServe.AddListener([&] { ++after; });

    w.Step();
    // Called outside any frame, and still nothing may escape: the event list itself ends each
    // failing call.
    onServe.Invoke();

    EXPECT_EQ(after, 1);
    EXPECT_TRUE(log.Contains("Broken.Explode on \"Cabin/Tray\" failed and was ended: boom"));
    EXPECT_TRUE(log.Contains("An event listener failed and was ended: no glass"));
    EXPECT_TRUE(log.Contains("The event binding Cabin/Tray.Explode failed and was ended: boom"));
    EXPECT_FALSE(log.ContainsSubstring("couldn't be called")) << "a call that ran and failed is not a missing one";
}

// Here no callback surrounds the access, so the exception reaches the caller. Both kinds of
// emptiness are tried, never set and destroyed, and both operators, arrow and star.
TEST_F(Faults, OutsideAFrameAnEmptyReferenceThrows) {
    Ref<GameObject> never;
    EXPECT_THROW((void)never->name(), EmptyReferenceError);
    Ref<GameObject> gone = w.CreateGameObject("Gone");
    w.DestroyImmediate(gone.get());
    EXPECT_THROW((void)(*gone).name(), EmptyReferenceError);
}

// What StartRoutine says, for each way a start can go.
Routine Waits() { co_await NextFrame(); }
Routine Ends() { co_return; }
// The co_return is never reached but makes this a coroutine. Without it the exception would leave
// the plain call, before StartRoutine had a routine to report on.
Routine FailsAtOnce() {
    throw std::runtime_error("no seat");
    co_return;
}
Routine FailsInAChild() {
    co_await FailsAtOnce();
    ADD_FAILURE() << "the parent of a failed child does not go on";
}

TEST_F(Faults, StartRoutineTellsRunningFinishedFailedAndRefusedApart) {
    auto* owner = Add<Broken>("Owner");
    RoutineStart running = owner->StartRoutine(Waits());
    EXPECT_TRUE(running.running());
    // A running start converts to a nonzero id, and StopRoutine below accepts the same value.
    EXPECT_NE(RoutineId(running), 0u);
    EXPECT_TRUE(owner->StartRoutine(Ends()).finished());
    EXPECT_TRUE(owner->StartRoutine(FailsAtOnce()).failed());
    EXPECT_TRUE(owner->StartRoutine(FailsInAChild()).failed());
    // One line for the direct failure and one for the failed child; the parent adds no second line
    // of its own.
    EXPECT_EQ(log.Count("A routine of Broken on \"Cabin/Owner\" failed and was ended: no seat"), 2);
    // No frame may be stepped before this, since Waits would finish in it and leave nothing to
    // stop.
    EXPECT_TRUE(owner->StopRoutine(running));

    owner->gameObject().SetActive(false);
    RoutineStart inactive = owner->StartRoutine(Waits());
    EXPECT_TRUE(inactive.refused());
    EXPECT_TRUE(log.Contains("Routine couldn't be started because the game object 'Owner' is inactive!"));

    // Reports through a pointer to a local of the test, because the component itself is gone by
    // the time the result is read.
    struct Late : Component {
        bool* refused = nullptr;
        void OnDestroy() override { *refused = StartRoutine(Waits()).refused(); }
    };
    bool refusedInOnDestroy = false;
    Add<Late>("Leaving")->refused = &refusedInOnDestroy;
    // Late is the only component on this object, so it is element 0. Only the component is
    // destroyed, not the object.
    w.Destroy(cabin->transform().Find("Leaving")->gameObject().components()[0].get());
    w.Step();
    EXPECT_TRUE(refusedInOnDestroy) << "a component on its way out starts nothing";
    EXPECT_EQ(owner->RunningRoutines(), 0);
}

}  // namespace
