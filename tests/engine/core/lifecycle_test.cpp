// Component lifecycle, the frame order, activation, and destruction at the end of the frame.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "tests/engine/core/probe.h"

using namespace engine;
using namespace coretest;

namespace {

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        // The journal is shared between tests, and components destroyed with an earlier test's
        // world may have written to it.
        Journal().clear();
        w.SetFixedDeltaTime(1000);  // no physics steps in the journal unless a test asks for them
    }
    World w;
};

// Records its phases in the same journal as the components.
class PhaseSystem : public WorldSystem {
public:
    void BeginFrame(World&) override { Journal().push_back("sys.BeginFrame"); }
    void FixedStep(World&, float) override { Journal().push_back("sys.FixedStep"); }
    void Update(World&) override { Journal().push_back("sys.Update"); }
    void Render(World&) override { Journal().push_back("sys.Render"); }
    void EndFrame(World&) override { Journal().push_back("sys.EndFrame"); }
    // The name is still readable at this point, so a system can tell which object is going.
    void OnObjectFreed(GameObject& go) override { Journal().push_back("sys.Freed " + go.name()); }
};

// Waits before it writes, so starting the routine leaves no line and the first one comes when a
// frame resumes it. The coroutine keeps only the pointer, so the text must outlive it; the tests
// pass string literals.
Routine Note(const char* line) {
    while (true) {
        co_await NextFrame();
        Journal().push_back(line);
    }
}

TEST_F(Lifecycle, CallbacksAndSystemsRunInFrameOrder) {
    // Undoes the long interval from SetUp, so that a frame of 0.02 seconds holds one fixed step.
    w.SetFixedDeltaTime(0.02f);
    w.System<PhaseSystem>();
    GameObject* go = w.CreateGameObject("A");
    Probe* p = AddProbe(go);
    // On an active object both callbacks run inside AddProbe. Start is left for the next frame.
    EXPECT_EQ(Journal(), (Lines{"A.Awake", "A.OnEnable"}));
    p->StartRoutine(Note("A.Routine"));

    Journal().clear();
    w.Step(0.02f);  // exactly one fixed step
    // Start comes ahead of even the fixed step. In the fixed, update and render phases the
    // components go before or after the systems as listed here, and routines resume between the
    // components' Update and the systems' Update.
    EXPECT_EQ(Journal(), (Lines{"sys.BeginFrame", "A.Start", "A.FixedUpdate", "sys.FixedStep", "A.Update",
                                "A.Routine", "sys.Update", "A.LateUpdate", "sys.Render", "A.OnGUI",
                                "sys.EndFrame"}));

    // Destroyed mid-frame: the frame goes on for it, then it is disabled, destroyed and freed
    // before the systems' end of frame.
    Journal().clear();
    w.Destroy(go);
    w.Step(0.02f);
    EXPECT_EQ(Journal(), (Lines{"sys.BeginFrame", "A.FixedUpdate", "sys.FixedStep", "A.Update", "A.Routine",
                                "sys.Update", "A.LateUpdate", "sys.Render", "A.OnGUI", "A.OnDisable",
                                "A.OnDestroy", "sys.Freed A", "sys.EndFrame"}));
}

TEST_F(Lifecycle, StartRunsOnceBeforeTheFirstUpdateEvenForLateComers) {
    GameObject* a = w.CreateGameObject("A");
    Probe* late = nullptr;
    // The test on late keeps A from adding another B in the second frame.
    AddProbe(a, {.update = [&](Probe& self) {
                     if (!late) late = AddProbe(self.world().CreateGameObject("B"));
                 }});
    w.Step();
    // B was added during A's Update: awake at once, but no Start or Update in that frame.
    EXPECT_EQ(Journal(), (Lines{"A.Awake", "A.OnEnable", "A.Start", "A.Update", "B.Awake", "B.OnEnable",
                                "A.LateUpdate", "A.OnGUI"}));
    Journal().clear();
    w.Step();
    EXPECT_EQ(JournalOf("B."), (Lines{"B.Start", "B.Update", "B.LateUpdate", "B.OnGUI"}));

    // A component disabled when added starts in the first frame it is enabled, once.
    GameObject* c = w.CreateGameObject("C");
    // The object is off while the probe is added, so the probe can be disabled before anything
    // enables it. On an active object AddProbe would have run OnEnable at once.
    c->SetActive(false);
    Probe* pc = AddProbe(c);
    pc->SetEnabled(false);
    c->SetActive(true);
    w.StepFrames(2);
    // The journal is cleared after the object was switched on, so the missing C.Awake below shows
    // that a disabled component still wakes with its object.
    Journal().clear();
    pc->SetEnabled(true);
    w.Step();
    // Off and on again between two frames: both callbacks run at once, but the second frame brings
    // no second Start.
    pc->SetEnabled(false);
    pc->SetEnabled(true);
    w.Step();
    EXPECT_EQ(JournalOf("C."), (Lines{"C.OnEnable", "C.Start", "C.Update", "C.LateUpdate", "C.OnGUI",
                                      "C.OnDisable", "C.OnEnable", "C.Update", "C.LateUpdate", "C.OnGUI"}));
}

TEST_F(Lifecycle, ActivationFollowsTheHierarchy) {
    GameObject* parent = w.CreateGameObject("P");
    GameObject* child = w.CreateGameObject("C", &parent->transform());
    parent->SetActive(false);
    // The child's own switch is on, but the parent's is off, and both must be on for the probe to
    // wake.
    Probe* pc = AddProbe(child);
    EXPECT_TRUE(Journal().empty()) << "nothing wakes under an inactive parent";
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_FALSE(pc->isActiveAndEnabled());

    parent->SetActive(true);
    // Switching the parent on wakes the child within the call, before any frame is stepped.
    EXPECT_EQ(Journal(), (Lines{"C.Awake", "C.OnEnable"}));
    w.Step();
    EXPECT_EQ(pc->updates, 1);

    Journal().clear();
    parent->SetActive(false);
    // This frame leaves no line, as the child is off through its parent. The single C.Update
    // expected below comes from the later step.
    w.Step();
    parent->SetActive(true);
    w.Step();
    EXPECT_EQ(Journal(), (Lines{"C.OnDisable", "C.OnEnable", "C.Update", "C.LateUpdate", "C.OnGUI"}))
        << "re-activation enables again; Awake and Start stay once";

    // Turning the child off and moving it under an inactive parent both disable it once.
    Journal().clear();
    GameObject* off = w.CreateGameObject("Off");
    off->SetActive(false);
    // The move disables the child. Switching it off then changes nothing further, and moving it
    // back to the root leaves it off by its own switch, so these three calls give one OnDisable in
    // total.
    child->transform().SetParent(&off->transform());
    child->SetActive(false);
    child->transform().SetParent(nullptr);
    EXPECT_EQ(Journal(), (Lines{"C.OnDisable"}));
    child->SetActive(true);
    EXPECT_EQ(Journal(), (Lines{"C.OnDisable", "C.OnEnable"}));

    // A component that never woke gets no OnDestroy.
    Journal().clear();
    // Switched off before the probe is added, so Awake never runs and the object is freed without
    // a callback.
    GameObject* sleeper = w.CreateGameObject("S");
    sleeper->SetActive(false);
    AddProbe(sleeper);
    w.Destroy(sleeper);
    w.Step();
    EXPECT_TRUE(JournalOf("S.").empty());
}

TEST_F(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrame) {
    GameObject* parent = w.CreateGameObject("P");
    GameObject* child = w.CreateGameObject("C", &parent->transform());
    Probe* pp = AddProbe(parent);
    Probe* pc = AddProbe(child);
    Probe* sibling = AddProbe(parent, {.label = "P2"});
    Ref<GameObject> refChild = child;
    Ref<Probe> refProbe = pc;
    // Held through the base type, to show that such a Ref empties like one of the exact type.
    Ref<Component> refSibling = sibling;

    // In OnDestroy the object and its siblings still exist, and Refs to it are not yet empty.
    bool sawSelf = false;
    // Runs in P.OnDestroy, when P2 has not yet been disabled. Both probes must still be listed on
    // the object, hence the size of 2.
    pp->hooks.destroy = [&](Probe& self) {
        sawSelf = Ref<Probe>(&self) && refSibling && self.gameObject().components().size() == 2;
    };
    w.Step();
    w.Destroy(parent);
    EXPECT_TRUE(parent->IsDestroyPending());
    EXPECT_TRUE(child->IsDestroyPending()) << "children go with their parent";
    EXPECT_TRUE(refChild) << "still alive until the frame ends";
    EXPECT_EQ(w.Find("P"), nullptr) << "but no longer found";
    EXPECT_EQ(w.FindObjectOfType<Probe>(), nullptr);

    Journal().clear();
    w.Step();
    EXPECT_TRUE(sawSelf);
    // JournalOf picks lines containing the text, so "OnD" gathers OnDisable and OnDestroy alike.
    // Each component is disabled and destroyed before the next one is touched, and the parent's
    // components go before the child's.
    EXPECT_EQ(JournalOf("OnD"), (Lines{"P.OnDisable", "P.OnDestroy", "P2.OnDisable", "P2.OnDestroy",
                                       "C.OnDisable", "C.OnDestroy"}));
    EXPECT_FALSE(refChild);
    // Three ways of asking whether a Ref is empty, which must agree after the object is freed.
    EXPECT_TRUE(refProbe == nullptr);
    EXPECT_TRUE(IsNone(refSibling));
    EXPECT_TRUE(w.objects().empty());

    // Destroying one component leaves the object and the other components.
    GameObject* go = w.CreateGameObject("G");
    Probe* keep = AddProbe(go);
    Probe* drop = AddProbe(go);
    Ref<Probe> dropRef = drop;
    w.Destroy(drop);
    // Still 2, because a component marked for destruction stays on its object until the frame
    // ends.
    EXPECT_EQ(go->GetComponents<Probe>().size(), 2u);
    w.Step();
    EXPECT_FALSE(dropRef);
    EXPECT_EQ(go->GetComponent<Probe>(), keep);
    EXPECT_EQ(go->components().size(), 1u);

    // A delayed destroy counts game time.
    w.Destroy(go, 0.5f);
    // At scale 0 a whole second of running uses up none of the 0.5 second delay. The next 0.49
    // seconds leave it just short, and two more frames carry it past.
    w.SetTimeScale(0);
    w.RunFor(1.0);
    EXPECT_EQ(w.Find("G"), go);
    w.SetTimeScale(1);
    w.RunFor(0.49);
    EXPECT_EQ(w.Find("G"), go);
    w.StepFrames(2);
    EXPECT_EQ(w.Find("G"), nullptr);
}

TEST_F(Lifecycle, AnObjectDestroyedBeforeItsFirstFrameNeverStarts) {
    // Destroyed in its own Awake (a duplicate singleton), or by another component after it was
    // enabled: neither runs its first-frame work.
    AddProbe(w.CreateGameObject("Dup"), {.awake = [](Probe& p) { p.world().Destroy(&p.gameObject()); }});
    // Created before Kept, so it has been through Awake and OnEnable by the time Kept's Awake
    // destroys it.
    GameObject* late = w.CreateGameObject("Late");
    AddProbe(late);
    AddProbe(w.CreateGameObject("Kept"), {.awake = [late](Probe& p) { p.world().Destroy(late); }});
    w.Step();
    // Counts exact lines, unlike JournalOf, which matches part of a line.
    auto count = [](const std::string& line) { return std::count(Journal().begin(), Journal().end(), line); };
    EXPECT_EQ(count("Dup.Start"), 0);
    EXPECT_EQ(count("Dup.OnDestroy"), 1);
    EXPECT_EQ(count("Late.OnEnable"), 1);
    EXPECT_EQ(count("Late.Start"), 0);
    EXPECT_EQ(count("Late.OnDestroy"), 1);
    // The destroyer itself is untouched and shows that the frame did run Start.
    EXPECT_EQ(count("Kept.Start"), 1);
}

// ---- callbacks that change the world under the loop ----

TEST_F(Lifecycle, ComponentDestroyingItselfInAwake) {
    GameObject* go = w.CreateGameObject("A");
    AddProbe(go, {.awake = [](Probe& self) { self.world().Destroy(&self); }});
    // Shares the object with A, so its two updates show that only the component was destroyed.
    Probe* other = AddProbe(go, {.label = "B"});
    w.Step();
    w.Step();
    // OnDestroy follows because Awake ran; there is no OnDisable because OnEnable never did.
    EXPECT_EQ(JournalOf("A."), (Lines{"A.Awake", "A.OnDestroy"})) << "never enabled, started or updated";
    EXPECT_EQ(other->updates, 2);
    EXPECT_EQ(go->components().size(), 1u);
}

TEST_F(Lifecycle, SwitchingTheObjectOffInsideOnEnable) {
    GameObject* go = w.CreateGameObject("A");
    // With the object off, both probes are added asleep, and the later SetActive(true) has to wake
    // them in one pass. That puts the first OnEnable ahead of the second probe's Awake.
    go->SetActive(false);
    AddProbe(go, {.enable = [](Probe& self) { self.gameObject().SetActive(false); }});
    AddProbe(go, {.label = "B"});
    go->SetActive(true);
    w.StepFrames(2);
    // The object went off again inside the first OnEnable; the second component must not wake
    // on an inactive object.
    EXPECT_EQ(Journal(), (Lines{"A.Awake", "A.OnEnable", "A.OnDisable"}));
    EXPECT_FALSE(go->activeSelf());

    Journal().clear();
    GameObject* c = w.CreateGameObject("C");
    // This object is active, so Awake runs inside AddProbe and switches it off before OnEnable is
    // due.
    AddProbe(c, {.awake = [](Probe& self) { self.gameObject().SetActive(false); }});
    w.Step();
    EXPECT_EQ(Journal(), (Lines{"C.Awake"})) << "switched off in Awake: no OnEnable";
}

TEST_F(Lifecycle, DestroyingItsOwnObjectFromUpdate) {
    GameObject* a = w.CreateGameObject("A");
    GameObject* b = w.CreateGameObject("B");
    // The mark is set in the first Update, so LateUpdate and OnGUI of that frame still follow, and
    // the second frame finds no A.
    AddProbe(a, {.update = [](Probe& self) { self.world().Destroy(&self.gameObject()); }});
    Probe* pb = AddProbe(b);
    w.StepFrames(3);
    EXPECT_EQ(JournalOf("A."), (Lines{"A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.LateUpdate", "A.OnGUI",
                                      "A.OnDisable", "A.OnDestroy"}));
    EXPECT_EQ(pb->updates, 3) << "the rest of the frame is not disturbed";
    EXPECT_EQ(w.objects().size(), 1u);
}

TEST_F(Lifecycle, ComponentAddedAndDestroyedInTheSameFrame) {
    GameObject* a = w.CreateGameObject("A");
    AddProbe(a, {.update = [](Probe& self) {
                     // The probe counts an update before it runs this hook, so 1 means the first
                     // frame and T is added once.
                     if (self.updates != 1) return;
                     self.world().Destroy(AddProbe(&self.gameObject(), {.label = "T"}));
                 }});
    w.StepFrames(2);
    // T comes too late for Start and Update in this frame and is destroyed at its end. It was
    // enabled, though, so it gets OnDisable as well as OnDestroy.
    EXPECT_EQ(JournalOf("T."), (Lines{"T.Awake", "T.OnEnable", "T.OnDisable", "T.OnDestroy"}));
    EXPECT_EQ(a->components().size(), 1u);
}

TEST_F(Lifecycle, DestroyCallbacksMayCreateObjects) {
    GameObject* parent = w.CreateGameObject("P");
    for (int i = 0; i < 8; ++i) {
        GameObject* go = w.CreateGameObject("child", &parent->transform());
        AddProbe(go, {.destroy = [](Probe& self) {
                          // spawn an effect and grab another component as the object goes
                          AddProbe(self.world().CreateGameObject("Effect"), {.label = "E"});
                          // Added to an object already being freed: the probe must not wake, and
                          // it goes away with the object.
                          AddProbe(&self.gameObject(), {.label = "late"});
                      }});
    }
    w.Destroy(parent);
    w.Step();
    // One Effect for each of the 8 children. The probes labelled late are not among them, as their
    // objects are gone.
    EXPECT_EQ(w.FindObjectsOfType<Probe>().size(), 8u);
    // 8 effects with two lines each, written during the destruction itself and without a further
    // frame.
    EXPECT_EQ(JournalOf("E.").size(), 16u) << "awake and enabled";
    EXPECT_TRUE(JournalOf("late.").empty()) << "nothing wakes on an object being freed";

    // The same at teardown, which walks every object while callbacks add more.
    {
        // Leaving this block destroys the world and runs the hooks. Nothing is checked afterwards;
        // getting through the teardown is the test.
        World t;
        for (int i = 0; i < 8; ++i)
            AddProbe(t.CreateGameObject("T"), {.destroy = [](Probe& self) {
                                                   self.world().CreateGameObject("Effect")->AddComponent<Probe>();
                                                   self.gameObject().AddComponent<Probe>();
                                               }});
        t.Step();
    }
}

TEST_F(Lifecycle, DestroyImmediateInsideAFrame) {
    // Captured by reference and filled in before the first step. The hook uses it only in the
    // second frame.
    GameObject* victim = nullptr;
    AddProbe(w.CreateGameObject("A"), {.update = [&](Probe& self) {
                                           if (self.updates == 2) self.world().DestroyImmediate(victim);
                                       }});
    // Created between A and Z, so its turn in Update lies after the call that destroys it and
    // before Z's.
    victim = w.CreateGameObject("V");
    Probe* pv = AddProbe(victim);
    Ref<Probe> ref = pv;
    // Would write a line in each frame. Its absence from the second frame shows that the routine
    // ends with its component.
    pv->StartRoutine(Note("V.Routine"));
    AddProbe(w.CreateGameObject("Z"));
    w.Step();
    Journal().clear();
    w.Step();
    // V goes at once, before its turn in this frame's Update; the frame carries on around it.
    EXPECT_EQ(Journal(), (Lines{"A.Update", "V.OnDisable", "V.OnDestroy", "Z.Update", "A.LateUpdate",
                                "Z.LateUpdate", "A.OnGUI", "Z.OnGUI"}));
    EXPECT_FALSE(ref) << "Refs empty at once";
    EXPECT_EQ(w.Find("V"), nullptr);
    EXPECT_EQ(w.objects().size(), 2u);
}

// Types that override only some callbacks, through a base class, or made by name.
class LateOnly : public Component {
public:
    void LateUpdate() override { ++late; }
    int late = 0;
};
class Ticking : public Component {
public:
    void Update() override { ++updates; }
    int updates = 0;
};
// Overrides nothing itself. Its Update comes from Ticking, and the world must find it there.
class DerivedTicking : public Ticking {};

TEST_F(Lifecycle, CallbacksReachEveryTypeThatOverridesThem) {
    RegisterComponent<DerivedTicking>("DerivedTicking");
    GameObject* go = w.CreateGameObject("G");
    auto* late = go->AddComponent<LateOnly>();
    auto* derived = go->AddComponent<DerivedTicking>();
    // The cast is unchecked and holds because the name was registered above for exactly this type.
    auto* byName = static_cast<DerivedTicking*>(go->AddComponentByName("DerivedTicking"));
    w.StepFrames(3);
    EXPECT_EQ(late->late, 3);
    EXPECT_EQ(derived->updates, 3);
    EXPECT_EQ(byName->updates, 3);
}

// ---- platform events ----

TEST_F(Lifecycle, FocusPauseAndQuitReachEnabledComponentsNextFrame) {
    AddProbe(w.CreateGameObject("On"));
    // Two ways of being left out: this component is disabled on an active object, while Hidden's
    // is enabled on an inactive one.
    Probe* off = AddProbe(w.CreateGameObject("Off"));
    off->SetEnabled(false);
    GameObject* hidden = w.CreateGameObject("Hidden");
    AddProbe(hidden);
    hidden->SetActive(false);
    w.Step();
    // Both probes left out have written OnDisable by now, so the journal starts empty for the
    // events alone.
    Journal().clear();

    w.SendFocus(false);
    w.SendPause(true);
    w.Quit();
    EXPECT_TRUE(Journal().empty()) << "delivered at the start of the next frame";
    // Quit only queues the request; the flag turns true in the frame that delivers it.
    EXPECT_FALSE(w.quitRequested());
    w.Step();
    // The events come in the order they were sent and ahead of Update, and the frame still runs to
    // its end after Quit.
    EXPECT_EQ(Journal(), (Lines{"On.Unfocus", "On.Pause", "On.Quit", "On.Update", "On.LateUpdate", "On.OnGUI"}));
    EXPECT_TRUE(w.quitRequested());
}

// ---- lookups ----

TEST_F(Lifecycle, FindByNameTagAndType) {
    GameObject* cabin = w.CreateGameObject("Cabin");
    GameObject* row = w.CreateGameObject("Row", &cabin->transform());
    GameObject* seat = w.CreateGameObject("Seat", &row->transform());
    // A root object with the same name, created after the nested one, so creation order and not
    // depth decides which is found.
    GameObject* seat2 = w.CreateGameObject("Seat");
    GameObject* hiddenSeat = w.CreateGameObject("Seat");
    hiddenSeat->SetActive(false);
    for (GameObject* g : {seat, seat2, hiddenSeat}) g->SetTag("NPC");
    Probe* p1 = AddProbe(seat);
    Probe* p2 = AddProbe(hiddenSeat);

    EXPECT_EQ(w.Find("Seat"), seat) << "first active one in creation order";
    EXPECT_EQ(w.Find("Cabin/Row/Seat"), seat);
    // A leading slash is accepted and also starts at the root objects.
    EXPECT_EQ(w.Find("/Cabin/Row"), row);
    EXPECT_EQ(w.Find("Cabin/Nope"), nullptr);
    EXPECT_EQ(w.Find("Row/Seat"), nullptr) << "a path starts at a root object";
    // The same path fails on the world but works here, because a transform searches from its own
    // children.
    EXPECT_EQ(cabin->transform().Find("Row/Seat"), &seat->transform());

    EXPECT_EQ(w.FindWithTag("NPC"), seat);
    // hiddenSeat has the tag too but is left out for being inactive.
    EXPECT_EQ(w.FindGameObjectsWithTag("NPC"), (std::vector<GameObject*>{seat, seat2}));
    EXPECT_EQ(w.FindWithTag("Player"), nullptr);

    EXPECT_EQ(w.FindObjectsOfType<Probe>(), (std::vector<Probe*>{p1}));
    // Passing true takes in components on inactive objects.
    EXPECT_EQ(w.FindObjectsOfType<Probe>(true), (std::vector<Probe*>{p1, p2}));

    // Seat keeps its own switch on but is now inactive through Cabin, so searches by name fall
    // through to seat2 and the full path finds nothing.
    cabin->SetActive(false);
    EXPECT_EQ(w.Find("Seat"), seat2);
    EXPECT_EQ(w.Find("Cabin/Row/Seat"), nullptr);
    EXPECT_EQ(w.FindObjectOfType<Probe>(), nullptr);
    EXPECT_EQ(w.FindObjectOfType<Probe>(true), p1);
    // The search begins at the object itself but skips inactive ones unless told otherwise, so p1
    // is missed here and found from Cabin with true.
    EXPECT_EQ(seat->GetComponentInChildren<Probe>(), nullptr);
    EXPECT_EQ(cabin->GetComponentInChildren<Probe>(true), p1);
    // The search upwards also begins at the object itself, and it returns p1 although the seat is
    // inactive.
    EXPECT_EQ(seat->GetComponentInParent<Probe>(), p1);
}

}  // namespace
