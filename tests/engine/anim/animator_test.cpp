/*
 * Runs Animator, which moves between the states of an AnimatorController, and Animation, which
 * plays clips onto transforms, inside a stepped World. Controllers and clips are built in code or
 * parsed from JSON; a test then sets parameters or starts a clip, advances the world by fixed
 * frames and compares the state name, time or pose with worked-out values. A changed parameter
 * moves the machine only when the world steps, so the order of set, step and check matters. Misuse
 * is checked through the log, so a LogCapture has to exist before the calls whose messages it
 * counts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/anim/register_types.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/math/mathf.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Frames advance by this amount, so a time check may be off by about one frame (0.017 s); the
// tolerances of 0.02 leave room for that.
constexpr float kDt = 1.0f / 60.0f;

AnimatorTransition When(const std::string& from, const std::string& to, const std::string& param,
                        ConditionMode mode = ConditionMode::If, float threshold = 0) {
    AnimatorTransition t;
    t.from = from;
    t.to = to;
    t.conditions.push_back({param, mode, threshold});
    return t;
}

// A passenger-like machine: idle, walk, sit, drink (then back to sitting).
std::shared_ptr<AnimatorController> Passenger() {
    auto c = std::make_shared<AnimatorController>("Passenger");
    // The third argument of a parameter is its default. State lengths are in seconds and the flag
    // after them makes a state loop: Idle lasts 2 s and repeats, Drinking lasts 2 s and does not.
    c->AddParameter("Idle", AnimatorParameterType::Bool, 1)
        .AddParameter("Walking", AnimatorParameterType::Bool)
        .AddParameter("Sit", AnimatorParameterType::Trigger)
        .AddParameter("Drink", AnimatorParameterType::Trigger)
        .AddParameter("Speed", AnimatorParameterType::Float)
        .AddState("Idle", 2, true)
        .AddState("Walk", 1, true)
        .AddState("Sit", 1)
        .AddState("Drinking", 2)
        .AddState("Run", 1, true);
    // Run has no exit of its own; only the Any State transition to Sit leads away from it. That
    // lets a test leave the Drink trigger waiting there.
    c->AddTransition(When("Idle", "Walk", "Walking"))
        .AddTransition(When("Walk", "Idle", "Walking", ConditionMode::IfNot))
        .AddTransition(When("Walk", "Run", "Speed", ConditionMode::Greater, 3))
        .AddTransition(When(AnimatorController::kAnyState, "Sit", "Sit"))
        .AddTransition(When("Sit", "Drinking", "Drink"));
    // This transition has no condition, so time alone fires it. The exit time counts in lengths of
    // the state: 1 means one full run of Drinking, 2 s.
    AnimatorTransition back;
    back.from = "Drinking";
    back.to = "Sit";
    back.hasExitTime = true;
    back.exitTime = 1;
    c->AddTransition(back);
    return c;
}

struct AnimatorFixture : ::testing::Test {
    World world;
    Animator* animator = nullptr;
    void SetUp() override {
        world.MakeCurrent();
        GameObject* go = world.CreateGameObject("Passenger");
        animator = go->AddComponent<Animator>();
        animator->controller = Passenger();
        // The component was added before it had a controller. Switching the object off and on
        // enables it again with the controller in place, so tests can read Idle without stepping
        // first.
        go->SetActive(false);
        go->SetActive(true);
    }
};

// The process id keeps test processes that run side by side apart. Two of these alive in one
// process would share the folder, and the first one destroyed would delete it for both.
struct TempDir {
    fs::path path = fs::temp_directory_path() / ("ttu_anim_" + std::to_string(::getpid()));
    TempDir() { fs::create_directories(path); }
    ~TempDir() { fs::remove_all(path); }
};

}  // namespace

// ---- state machines ----

TEST_F(AnimatorFixture, ParametersDriveTransitionsAndTriggersAreConsumed) {
    EXPECT_EQ(animator->currentStateName(), "Idle");
    EXPECT_TRUE(animator->GetBool("Idle"));  // the controller's default

    animator->SetBool("Walking", true);
    world.Step(kDt);
    EXPECT_EQ(animator->currentStateName(), "Walk");
    animator->SetFloat("Speed", 3);  // Greater is strict
    world.Step(kDt);
    EXPECT_EQ(animator->currentStateName(), "Walk");
    animator->SetFloat("Speed", 3.5f);
    world.Step(kDt);
    EXPECT_EQ(animator->currentStateName(), "Run");

    // A trigger no transition from here tests waits for one that does.
    animator->SetTrigger("Drink");
    world.Step(kDt);
    EXPECT_TRUE(animator->IsTriggerSet("Drink"));
    animator->SetTrigger("Sit");  // from any state
    // Both triggers are set now, yet this step goes only as far as Sit: one transition is taken
    // per step here. Drink is used up by the next step.
    world.Step(kDt);
    EXPECT_EQ(animator->currentStateName(), "Sit");
    EXPECT_FALSE(animator->IsTriggerSet("Sit"));
    world.Step(kDt);
    EXPECT_EQ(animator->currentStateName(), "Drinking");
    EXPECT_FALSE(animator->IsTriggerSet("Drink"));

    // Back to sitting once the drinking state has run through (2 s, exit time 1).
    world.RunFor(1.9, kDt);
    EXPECT_EQ(animator->currentStateName(), "Drinking");
    EXPECT_NEAR(animator->normalizedTime(), 0.95f, 0.02f);
    world.RunFor(0.15, kDt);
    EXPECT_EQ(animator->currentStateName(), "Sit");

    // "Any State" does not re-enter the state it leads to.
    const int changes = animator->stateChanges();
    animator->SetTrigger("Sit");
    world.Step(kDt);
    EXPECT_EQ(animator->stateChanges(), changes);
    animator->ResetTrigger("Sit");
    EXPECT_FALSE(animator->IsTriggerSet("Sit"));
}

TEST_F(AnimatorFixture, PlayJumpsToAStateAndTimeFollowsGameTime) {
    animator->SetBool("Walking", true);  // else Walk leads straight back to Idle
    animator->Play("Walk");
    EXPECT_EQ(animator->currentStateName(), "Walk");
    world.RunFor(0.5, kDt);
    EXPECT_NEAR(animator->normalizedTime(), 0.5f, 0.02f);
    world.SetTimeScale(0);
    world.RunFor(1, kDt);
    EXPECT_NEAR(animator->normalizedTime(), 0.5f, 0.02f);
    world.SetTimeScale(1);
    // The second argument is a fraction of the state's length: 0.5 of the 2 s Idle gives a state
    // time of 1 s.
    animator->Play("Idle", 0.5f);
    EXPECT_FLOAT_EQ(animator->stateTime(), 1.0f);

    // Walking is still true, so a live animator would leave Idle in the next step. The unchanged
    // time shows that a switched-off one is not advanced.
    animator->gameObject().SetActive(false);  // switched off: holds
    world.RunFor(1, kDt);
    EXPECT_FLOAT_EQ(animator->stateTime(), 1.0f);
}

// The state is known by name: states added to the controller in front of it change nothing.
TEST_F(AnimatorFixture, TheCurrentStateIsFoundByItsNameWhenTheStatesMove) {
    animator->SetTrigger("Sit");
    world.Step(kDt);
    animator->SetTrigger("Drink");
    world.Step(kDt);
    ASSERT_EQ(animator->currentStateName(), "Drinking");
    // Drinking moves from index 3 to 4, and index 3 now holds the 1 s Sit. An animator that went
    // by index would read the wrong length. The controller belongs to this test alone, since
    // Passenger() makes a new one for each call.
    animator->controller->states.insert(animator->controller->states.begin(), AnimatorState{"Wave", 8, true});

    world.RunFor(1.0, kDt);
    EXPECT_NEAR(animator->normalizedTime(), 0.5f, 0.02f) << "still the 2 s drinking state";
    world.RunFor(1.05, kDt);
    EXPECT_EQ(animator->currentStateName(), "Sit") << "its exit time comes after 2 s";
}

TEST_F(AnimatorFixture, NamesTheControllerLacksAreWarnedAboutOnce) {
    LogCapture log;
    animator->SetBool("Sitting", true);
    animator->SetBool("Sitting", true);
    animator->SetBool("Speed", true);  // a float
    // Reading a missing parameter gives false and adds no second warning: the count of 1 below
    // covers both sets and this read.
    EXPECT_FALSE(animator->GetBool("Sitting"));
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0.0f);  // untouched by the wrong-type set
    animator->Play("Dance");
    EXPECT_EQ(animator->currentStateName(), "Idle");
    EXPECT_EQ(log.Count("Animator on \"Passenger\": parameter \"Sitting\" does not exist."), 1);
    EXPECT_EQ(log.Count("Animator on \"Passenger\": parameter \"Speed\" is not a bool."), 1);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Animator on \"Passenger\" has no state \"Dance\"."));
}

// Transitions are resolved against the controller once; a swapped controller, one whose lists
// grow, and a parameter ref shared by animators of different controllers all stay right.
TEST_F(AnimatorFixture, SwappedAndEditedControllersAndParameterRefs) {
    const AnimatorParameterRef walking("Walking");
    animator->SetBool(walking, true);
    world.Step(kDt);
    ASSERT_EQ(animator->currentStateName(), "Walk");

    // Another machine with the same names in another order, and a state in front.
    auto other = std::make_shared<AnimatorController>("Other");
    other->AddParameter("Speed", AnimatorParameterType::Float)
        .AddParameter("Walking", AnimatorParameterType::Bool)
        .AddState("Stand", 1, true)
        .AddState("Stroll", 1, true);
    other->AddTransition(When("Stand", "Stroll", "Walking")).AddTransition(When("Stroll", "Stand", "Walking", ConditionMode::IfNot));
    animator->controller = other;
    // Walking was true on the old machine; had that value been carried over, it could have led on
    // to Stroll.
    world.Step(kDt);
    EXPECT_EQ(animator->currentStateName(), "Stand") << "the new controller's parameters start at their defaults";
    animator->SetBool(walking, true);
    EXPECT_TRUE(animator->GetBool("Walking"));
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0.0f) << "the ref found Walking where it now sits";
    world.Step(kDt);
    EXPECT_EQ(animator->currentStateName(), "Stroll");

    // A transition added to the live controller takes part from the next frame.
    other->AddParameter("Stop", AnimatorParameterType::Trigger);
    other->AddTransition(When(AnimatorController::kAnyState, "Stand", "Stop"));
    animator->SetBool(walking, false);
    animator->controller = Passenger();
    world.Step(kDt);
    animator->controller = other;  // made afresh: Stop now exists
    world.Step(kDt);
    animator->SetBool(walking, true);
    world.Step(kDt);
    ASSERT_EQ(animator->currentStateName(), "Stroll");
    // Walking stays true, so the IfNot transition from Stroll to Stand cannot fire; only Stop
    // explains the move.
    animator->SetTrigger(AnimatorParameterRef("Stop"));
    world.Step(kDt);
    EXPECT_EQ(animator->currentStateName(), "Stand");
    EXPECT_FALSE(animator->IsTriggerSet("Stop"));

    // One ref used on animators of two controllers, back and forth.
    auto* second = world.CreateGameObject("Second")->AddComponent<Animator>();
    second->controller = Passenger();
    // The two values are opposite in each round: true and false, false and true, true and false. A
    // ref that wrote to or read from the wrong animator would fail a check.
    for (int i = 0; i < 3; ++i) {
        animator->SetBool(walking, i % 2 == 0);
        second->SetBool(walking, i % 2 == 1);
        EXPECT_EQ(animator->GetBool(walking), i % 2 == 0);
        EXPECT_EQ(second->GetBool(walking), i % 2 == 1);
    }
    LogCapture log;
    animator->SetFloat(walking, 2);
    // The message names the game object, not the controller, which is Other at this point.
    EXPECT_EQ(log.Count("Animator on \"Passenger\": parameter \"Walking\" is not a float."), 1);
}

TEST(AnimatorWithoutController, KeepsParametersForCodeToReadBack) {
    World w;
    auto* a = w.CreateGameObject("Civilian")->AddComponent<Animator>();
    LogCapture log;
    a->SetFloat("Speed", 1.25f);
    a->SetTrigger("Talk1");
    a->SetBool("Idle", true);
    a->SetInteger("Row", 3);
    // With no controller there is no transition to use up the trigger, so Talk1 is still set after
    // a frame.
    w.Step(kDt);
    EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 1.25f);
    EXPECT_TRUE(a->IsTriggerSet("Talk1"));
    EXPECT_TRUE(a->GetBool("Idle"));
    EXPECT_EQ(a->GetInteger("Row"), 3);
    EXPECT_FALSE(a->HasParameter("Talk0"));
    EXPECT_TRUE(a->currentStateName().empty());
    EXPECT_TRUE(log.Lines().empty());
}

TEST(AnimatorFiles, ControllersLoadByNameAndBadOnesAreRefused) {
    TempDir dir;
    // The stream is a temporary, so it is closed and its text written out when this statement
    // ends, before the controller is looked up.
    std::ofstream(dir.path / "Seat.json") << R"({
        "parameters": [{"name": "Sit", "type": "Trigger"}, {"name": "Up", "type": "Bool", "default": false}],
        "states": [{"name": "Stand"}, {"name": "Seated", "length": 2, "loop": true}],
        "defaultState": "Stand",
        "transitions": [{"from": "Any State", "to": "Seated", "conditions": [{"parameter": "Sit"}]},
                        {"from": "Seated", "to": "Stand", "conditions": [{"parameter": "Up", "mode": "If"}]}]})";
    // The folder is a static setting. It is put back right after the lookup and before the first
    // ASSERT, because a failed ASSERT returns from the test and would leave later tests with the
    // temporary folder.
    std::string old = AnimatorController::Folder();
    AnimatorController::SetFolder(dir.path.string());
    RegisterAnimTypes();
    World w;
    auto c = AssetLibrary::Of(w).Find<AnimatorController>("Seat");
    AnimatorController::SetFolder(old);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->transitions.size(), 2u);
    EXPECT_FLOAT_EQ(c->FindState("Seated")->length, 2.0f);

    auto* a = w.CreateGameObject("P")->AddComponent<Animator>();
    std::string err;
    ASSERT_TRUE(SetField(*a, "controller", Json("Seat"), err)) << err;
    // This object is not switched off and on after getting its controller, so a step brings the
    // animator into its default state.
    w.Step(kDt);
    EXPECT_EQ(a->currentStateName(), "Stand");
    ASSERT_TRUE(CallMethod(*a, "SetTrigger", {Json("Sit")}).called());
    w.Step(kDt);
    EXPECT_EQ(a->currentStateName(), "Seated");

    // Each entry pairs JSON that parses with the middle of the expected message; the loop adds the
    // controller's name in front and the full stop. -1e39 is negative and also beyond the range of
    // a float (about 3.4e38).
    const std::pair<const char*, const char*> bad[] = {
        {R"({"states": []})", "\"states\" must be a list of at least one state"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B"}]})",
         "transition A -> B names an unknown state"},
        {R"({"parameters": [{"name": "P", "type": "Colour"}], "states": [{"name": "A"}]})",
         "parameter \"P\" has unknown type \"Colour\""},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "Q"}]}]})",
         "a condition names unknown parameter \"Q\""},
        {R"({"states": [{"name": "A", "length": -1e39}]})", "state \"A\" has a bad value"},
    };
    for (auto& [text, why] : bad) {
        LogCapture log;
        EXPECT_EQ(AnimatorController::FromJson("Bad", Json::parse(text)), nullptr) << text;
        EXPECT_TRUE(log.Has(LogLevel::Error, std::string("Animator controller \"Bad\": ") + why + ".")) << text;
    }
}

// ---- clip players ----

namespace {
struct ClipFixture : ::testing::Test {
    World world;
    GameObject* door = nullptr;
    GameObject* leaf = nullptr;
    Animation* anim = nullptr;
    void SetUp() override {
        world.MakeCurrent();
        door = world.CreateGameObject("Door");
        leaf = world.CreateGameObject("Leaf", &door->transform());
        auto open = std::make_shared<AnimationClip>("DoorOpen", 1.0f);
        // The track turns the child named Leaf from yaw 0 to 90 over 1 s, so the tests expect 45
        // at half time.
        open->tracks.push_back({"Leaf", ClipProperty::LocalEulerAngles, {{0, {0, 0, 0}}, {1, {0, 90, 0}}}});
        auto bob = std::make_shared<AnimationClip>("Bob", 0.5f, WrapMode::Loop);
        anim = door->AddComponent<Animation>();
        anim->playAutomatically = false;
        anim->clip = open;
        anim->clips = {open, bob};
        world.Step(kDt);
    }
    // Measures the signed turn from 0, so that an angle just under a full turn, such as 359.95,
    // counts as -0.05 and still passes as a closed door.
    float LeafYaw() const { return Mathf::DeltaAngle(0, leaf->transform().localEulerAngles().y); }
};
}  // namespace

TEST_F(ClipFixture, PlaysForwardsAndBackwardsAndKeepsTheLastPose) {
    AnimationState* s = anim->State("DoorOpen");
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->length(), 1.0f);

    // Forwards from the start.
    s->time = 0;
    s->speed = 1;
    ASSERT_TRUE(anim->Play("DoorOpen"));
    world.RunFor(0.5, kDt);
    EXPECT_NEAR(s->time, 0.5f, 0.02f);
    EXPECT_NEAR(LeafYaw(), 45.0f, 2.0f);
    EXPECT_TRUE(anim->IsPlaying("DoorOpen"));
    world.RunFor(0.55, kDt);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FLOAT_EQ(s->time, 0.0f);          // a finished clip goes back to the start...
    EXPECT_NEAR(LeafYaw(), 90.0f, 0.1f);     // ...but the door stays open

    // Backwards: from the end at speed -1.
    s->time = s->length();
    s->speed = -1;
    anim->Play("DoorOpen");
    world.RunFor(0.5, kDt);
    EXPECT_NEAR(LeafYaw(), 45.0f, 2.0f);
    world.SetTimeScale(0);  // a paused game holds the clip
    world.RunFor(1, kDt);
    EXPECT_NEAR(LeafYaw(), 45.0f, 2.0f);
    world.SetTimeScale(1);
    world.RunFor(0.55, kDt);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_NEAR(LeafYaw(), 0.0f, 0.1f);
}

TEST_F(ClipFixture, PlayingOneClipStopsTheOthersAndLoopsGoOn) {
    anim->Play("DoorOpen");
    ASSERT_TRUE(anim->Play("Bob"));
    EXPECT_FALSE(anim->IsPlaying("DoorOpen"));
    // 1.2 s is 2.4 rounds of the 0.5 s clip, so only looping can keep it playing.
    world.RunFor(1.2, kDt);
    EXPECT_TRUE(anim->IsPlaying("Bob"));
    anim->Stop();
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FLOAT_EQ(anim->State("Bob")->time, 0.0f);

    EXPECT_TRUE(anim->Play());  // the default clip
    EXPECT_TRUE(anim->IsPlaying("DoorOpen"));

    LogCapture log;
    EXPECT_FALSE(anim->Play("Blink"));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "The animation on \"Door\" has no clip named \"Blink\"."));
    EXPECT_EQ(anim->State("Blink"), nullptr);
}

TEST(AnimationFiles, ClipDescriptions) {
    auto good = AnimationClip::FromJson("Drawer", Json::parse(R"({"length": 0.5, "wrapMode": "ClampForever",
        "tracks": [{"path": "", "property": "localPosition", "keys": [[0, 0, 0, 0], [0.5, 0, 0, 0.4]]}]})"));
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->wrapMode, WrapMode::ClampForever);
    // 0.25 is halfway between the keys at 0 and 0.5, so z is half of 0.4. At 9, past the last key,
    // the last value holds.
    EXPECT_NEAR(good->tracks[0].Sample(0.25f).z, 0.2f, 1e-5);
    EXPECT_NEAR(good->tracks[0].Sample(9).z, 0.4f, 1e-5);

    const std::pair<const char*, const char*> bad[] = {
        {R"({"wrapMode": "Sometimes"})", "unknown \"wrapMode\""},
        {R"({"tracks": [{"property": "colour", "keys": []}]})", "unknown track property \"colour\""},
        {R"({"tracks": [{"property": "localScale", "keys": [[1, 0, 0, 0], [0, 1, 1, 1]]}]})",
         "keys must be in time order"},
        {R"({"length": -1})", "\"length\" must be a number of 0 or more"},
        {R"({"length": 1e39})", "\"length\" must be a number of 0 or more"},
        {R"({"tracks": [{"property": 3, "keys": []}]})", "a track's \"property\" must be text"},
        {R"({"tracks": [{"property": "localScale", "keys": [[0, 1e300, 0, 0]]}]})",
         "a key is [time, x, y, z]: 1e+300 is out of range for a number"},
    };
    for (auto& [text, why] : bad) {
        LogCapture log;
        EXPECT_EQ(AnimationClip::FromJson("Bad", Json::parse(text)), nullptr) << text;
        EXPECT_TRUE(log.Has(LogLevel::Error, std::string("Animation clip \"Bad\": ") + why + ".")) << text;
    }

    // A clamped clip holds its end pose and keeps playing.
    World w;
    GameObject* drawer = w.CreateGameObject("Drawer");
    auto* a = drawer->AddComponent<Animation>();
    a->clip = good;  // played on enable (playAutomatically)
    // The clip was set after the component was added, so the object is enabled again for the
    // automatic start to find it.
    drawer->SetActive(false);
    drawer->SetActive(true);
    // Twice the clip's 0.5 s, well past its end. The track's empty path stands for the drawer
    // itself.
    w.RunFor(1, kDt);
    EXPECT_TRUE(a->isPlaying());
    EXPECT_NEAR(drawer->transform().localPosition().z, 0.4f, 1e-4);
    RegisterAnimTypes();
    EXPECT_NE(TypeRegistry::Get().Find("Animation"), nullptr);
    EXPECT_NE(TypeRegistry::Get().Find("TweenAnimation"), nullptr);
}
