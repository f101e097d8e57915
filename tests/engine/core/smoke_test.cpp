/*
 * Walks one world through a component's whole life: callback order, a time-driven routine, calls
 * by name, and destruction. The probe records its callbacks as "object.callback" strings in a
 * shared list that the test reads between steps. The phases build on each other, since the object
 * made first is the one later called and destroyed, so their order matters.
 */
#include <gtest/gtest.h>

#include "engine/core/event_list.h"
#include "engine/core/registry.h"
#include "engine/core/singleton.h"
#include "engine/core/world.h"

using namespace engine;

namespace {
// Kept outside the component so the entries can still be read after it is destroyed. It outlives
// any single world, hence the clear before use.
std::vector<std::string> g_calls;

class Probe : public Component {
public:
    static void Bind(Binder<Probe>& b) {
        b.Field("speed", &Probe::speed);
        b.Method("Ping", &Probe::Ping);
        b.Method("Add", &Probe::Add);
    }
    void Awake() override { g_calls.push_back(name() + ".Awake"); }
    void OnEnable() override { g_calls.push_back(name() + ".OnEnable"); }
    void Start() override { g_calls.push_back(name() + ".Start"); }
    void Update() override { ++updates; }
    void OnDisable() override { g_calls.push_back(name() + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(name() + ".OnDestroy"); }
    void Ping() { ++pings; }
    int Add(int a, int b) { return a + b; }
    float speed = 1;
    int updates = 0;
    int pings = 0;
};

Routine Counter(int* n) {
    while (true) {
        ++*n;
        co_await WaitSeconds(1.0);
    }
}
}  // namespace

TEST(CoreSmoke, LifecycleRoutinesCallByName) {
    RegisterComponent<Probe>("Probe");
    g_calls.clear();
    World w;
    GameObject* go = w.CreateGameObject("A");
    Probe* p = go->AddComponent<Probe>();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.Awake", "A.OnEnable"}));
    w.Step();
    EXPECT_EQ(g_calls.back(), "A.Start");
    EXPECT_EQ(p->updates, 1);

    int n = 0;
    // Starting runs the body up to its first co_await, so n is 1 before any step.
    p->StartRoutine(Counter(&n));
    EXPECT_EQ(n, 1);
    w.RunFor(1.0);
    EXPECT_EQ(n, 2);
    // At scale 0 the one-second wait makes no progress, even over three seconds of RunFor.
    w.SetTimeScale(0);
    w.RunFor(3.0);
    EXPECT_EQ(n, 2);
    w.SetTimeScale(1);

    EXPECT_TRUE(CallByName(w, "A", "Ping").called());
    EXPECT_EQ(p->pings, 1);
    auto r = CallByName(w, "A", "Add", {2, 3});
    ASSERT_TRUE(r.called());
    EXPECT_EQ(*r.returned, 5);
    EXPECT_EQ(CallByName(w, "B", "Ping").status, CallStatus::ObjectNotFound);
    EXPECT_EQ(CallByName(w, "A", "Nope").status, CallStatus::MethodNotFound);

    Ref<Probe> ref = p;
    w.Destroy(go);
    // Destroy is deferred: the reference holds until the next Step finishes the removal.
    EXPECT_TRUE(ref);
    w.Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(g_calls.back(), "A.OnDestroy");
}
