// Scene singletons, the seeded random generator and transform parenting.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/random.h"
#include "engine/core/singleton.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "tests/engine/math/math_test_util.h"

using namespace engine;

namespace {

// ---- singletons ----

class Unique : public Component {
public:
    // Static, so it outlives each World. A Ref to a destroyed component reads as empty, so the
    // next claimant finds the slot free.
    static inline Ref<Unique> Instance;
    void Awake() override {
        // False means that a live instance already holds the slot and this object is on its way
        // out. The rest of Awake must then be skipped, so claimed stays 0 in a duplicate.
        if (!ClaimUniqueSingleton(Instance, this)) return;
        ++claimed;
    }
    void Start() override { ++started; }
    int claimed = 0, started = 0;
};

class Latest : public Component {
public:
    static inline Ref<Latest> Instance;
    void Awake() override { ClaimSingleton(Instance, this); }
};

// instance is the bare slot, and Instance() is the look-up that fills it when it is empty. Awake
// claims only an empty slot, so a component found by look-up keeps it against one that wakes
// later.
class Looked : public Component {
public:
    static inline Ref<Looked> instance;
    static Looked* Instance() { return LookupSingleton(instance); }
    void Awake() override { ClaimSingletonIfEmpty(instance, this); }
};

TEST(Singletons, FirstInstanceStaysLaterDuplicatesGo) {
    World w;
    Unique* first = w.CreateGameObject("GM1")->AddComponent<Unique>();
    GameObject* dupObject = w.CreateGameObject("GM2");
    Unique* dup = dupObject->AddComponent<Unique>();
    EXPECT_EQ(Unique::Instance.get(), first);
    EXPECT_EQ(dup->claimed, 0);
    EXPECT_TRUE(dupObject->IsDestroyPending()) << "the duplicate takes its object with it";
    w.Step();
    EXPECT_EQ(w.Find("GM2"), nullptr);
    EXPECT_EQ(first->started, 1);

    // A destroyed instance leaves the slot empty, and the next one claims it.
    w.Destroy(&first->gameObject());
    w.Step();
    EXPECT_FALSE(Unique::Instance);
    Unique* next = w.CreateGameObject("GM3")->AddComponent<Unique>();
    EXPECT_EQ(Unique::Instance.get(), next);
    EXPECT_EQ(next->claimed, 1);
}

TEST(Singletons, EveryInstanceTakesTheSlot) {
    World w;
    Latest* a = w.CreateGameObject("A")->AddComponent<Latest>();
    EXPECT_EQ(Latest::Instance.get(), a);
    Latest* b = w.CreateGameObject("B")->AddComponent<Latest>();
    EXPECT_EQ(Latest::Instance.get(), b);
    w.Destroy(&b->gameObject());
    w.Step();
    EXPECT_TRUE(Latest::Instance == nullptr) << "no fallback to the older instance";
    EXPECT_EQ(w.Find("A"), &a->gameObject());
}

TEST(Singletons, LookupFillsAnEmptySlotFromTheScene) {
    {
        World w;
        GameObject* hidden = w.CreateGameObject("Hidden");
        // Switched off before the component is added, so Awake does not run and only the look-up
        // can fill the slot.
        hidden->SetActive(false);
        Looked* asleep = hidden->AddComponent<Looked>();  // never awake, so never claimed
        EXPECT_FALSE(Looked::instance);
        EXPECT_EQ(Looked::Instance(), asleep) << "the look-up also sees inactive objects";

        Looked* awake = w.CreateGameObject("Awake")->AddComponent<Looked>();
        EXPECT_EQ(Looked::Instance(), asleep) << "a live occupant stays";
        // Once the occupant is gone, the look-up searches again and finds the other component,
        // whose own claim had found the slot taken.
        w.Destroy(hidden);
        w.Step();
        EXPECT_EQ(Looked::Instance(), awake);
    }
    EXPECT_EQ(Looked::Instance(), nullptr) << "the world has gone: the slot reads empty";
}

// ---- random ----

TEST(RandomNumbers, IntMaxIsExclusiveFloatBothEndsInclusive) {
    // A fixed seed gives the same draws on each run, so the check that every value comes up cannot
    // fail by chance now and then.
    Random::InitState(42);
    struct IntCase {
        int min, max;
    };
    // The upper bound is left out: {5, 6} can give just 5, and {-3, 3} gives six values, from -3
    // to 2.
    for (IntCase c : {IntCase{0, 2}, IntCase{-3, 3}, IntCase{5, 6}, IntCase{10, 15}}) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            int v = Random::Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            seen.insert(v);
        }
        EXPECT_EQ(static_cast<int>(seen.size()), c.max - c.min) << "every value comes up";
    }
    EXPECT_EQ(Random::Range(4, 4), 4);
    EXPECT_EQ(Random::Range(4, 1), 4);

    // The last pair is reversed. Float bounds may come in either order, so the test sorts them
    // before comparing, whereas a reversed int range such as (4, 1) just gives its first bound.
    for (auto [lo, hi] : {std::pair{0.0f, 1.0f}, std::pair{-2.5f, 0.1f}, std::pair{3.0f, -3.0f}}) {
        float a = std::min(lo, hi), b = std::max(lo, hi);
        for (int i = 0; i < 2000; ++i) {
            float v = Random::Range(lo, hi);
            ASSERT_GE(v, a);
            ASSERT_LE(v, b);
        }
    }
    EXPECT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
    for (int i = 0; i < 1000; ++i) {
        float v = Random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        ASSERT_LE(Random::insideUnitSphere().SqrMagnitude(), 1.0f);
        ASSERT_NEAR(Random::onUnitSphere().Magnitude(), 1.0f, 1e-5f);
    }
}

TEST(RandomNumbers, ASeedRepeatsTheSequence) {
    // Int and float draws alternate, so the comparison covers both kinds and the order in which
    // they use up the sequence.
    auto draw = [] {
        std::vector<float> v;
        for (int i = 0; i < 20; ++i) {
            v.push_back(static_cast<float>(Random::Range(0, 1000)));
            v.push_back(Random::Range(-1.0f, 1.0f));
        }
        return v;
    };
    Random::InitState(7);
    auto a = draw();
    Random::InitState(8);
    auto b = draw();
    Random::InitState(7);
    EXPECT_EQ(draw(), a);
    EXPECT_NE(a, b);
    // Seed gives back the value passed to InitState, unchanged by the draws made since.
    EXPECT_EQ(Random::Seed(), 7u);
}

// ---- parenting ----

TEST(Parenting, SetParentKeepsTheWorldPoseOrTheLocalPose) {
    World w;
    Transform& parent = w.CreateGameObject("P")->transform();
    parent.SetPosition({10, 0, 0});
    parent.SetRotation(Quaternion::Euler(0, 90, 0));
    parent.SetLocalScale({2, 2, 2});

    Transform& kept = w.CreateGameObject("Kept")->transform();
    kept.SetPosition({1, 2, 3});
    kept.SetRotation(Quaternion::Euler(0, 30, 0));
    // The local pose is worked out from the parent's: yaw 30 - 90 = -60, scale 1 / 2 = 0.5,
    // position (-1.5, 1, -4.5), which TransformPoint takes back to (1, 2, 3).
    kept.SetParent(&parent, true);
    EXPECT_TRUE(Near(kept.position(), {1, 2, 3}));
    EXPECT_TRUE(Near(kept.rotation(), Quaternion::Euler(0, 30, 0)));
    EXPECT_TRUE(Near(kept.lossyScale(), {1, 1, 1}));
    EXPECT_TRUE(Near(kept.localRotation(), Quaternion::Euler(0, -60, 0)));
    EXPECT_TRUE(Near(parent.TransformPoint(kept.localPosition()), {1, 2, 3}));

    Transform& local = w.CreateGameObject("Local")->transform();
    local.SetPosition({1, 0, 0});
    // With false the local numbers stay and the world pose changes. Local (1, 0, 0) doubled is 2
    // along the parent's right, which a yaw of 90 turns to -z, so the result is 10 on x and -2 on
    // z.
    local.SetParent(&parent, false);
    EXPECT_TRUE(Near(local.localPosition(), {1, 0, 0}));
    EXPECT_TRUE(Near(local.position(), {10, 0, -2})) << "one unit along the parent's right, scaled by 2";

    // Moving the parent moves the children; unparenting keeps the world pose.
    parent.SetPosition({0, 5, 0});
    EXPECT_TRUE(Near(local.position(), {0, 5, -2}));
    // The second argument is left out and the world pose is kept, so this transform takes on the
    // parent's scale of 2 as its own. Kept is then the only child left.
    local.SetParent(nullptr);
    EXPECT_TRUE(Near(local.position(), {0, 5, -2}));
    EXPECT_TRUE(Near(local.lossyScale(), {2, 2, 2}));
    EXPECT_EQ(parent.childCount(), 1);
    EXPECT_EQ(kept.gameObject().Path(), "P/Kept");

    LogCapture log;
    // This would make a cycle, since Kept is already under P. The call is refused with an error
    // and P stays a root.
    parent.SetParent(&kept);
    EXPECT_EQ(parent.parent(), nullptr);
    EXPECT_TRUE(log.Has(LogLevel::Error, "Cannot parent P under its own descendant"));
}

}  // namespace
