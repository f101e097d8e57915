// Scene event components: life-cycle and delayed lists, the on-screen countdown, clicking a
// button from a list, the toggling door, the follow camera, the surviving music and haptics.
#include <gtest/gtest.h>

#include "engine/anim/tween.h"
#include "engine/ui/button.h"
#include "game/others/bgm.h"
#include "game/others/button_invoker.h"
#include "game/others/camera_offset.h"
#include "game/others/delay_trigger_event.h"
#include "game/others/door.h"
#include "game/others/event_triggers.h"
#include "game/others/haptic_manager.h"
#include "game_world.h"

namespace gametest {
namespace {

// Builds small scene components by hand in a simulated world and checks what they do as time is
// stepped. Objects from Make stay asleep until Activate, so listeners and references are set
// between the two calls; Step or RunFor then plays the frames. Results are read from listeners,
// transforms, the sound device and the haptics record. The countdown tests have a fixture of their
// own, which wires one trigger with or without a text.
class SceneEventsTest : public GameWorld {};

TEST_F(SceneEventsTest, LifeCycleListsRunAtTheirMomentsAndAgainOnEachSwitch) {
    auto* t = Make<EventTriggers>("Triggers");
    std::vector<std::string> seen;
    t->CreatedEvent.AddListener([&] { seen.push_back("created"); });
    t->EnabledEvent.AddListener([&] { seen.push_back("enabled"); });
    t->FirstFrameEvent.AddListener([&] { seen.push_back("first"); });
    t->DisabledEvents.AddListener([&] { seen.push_back("disabled"); });
    Activate();
    w.Step();
    t->gameObject().SetActive(false);
    t->gameObject().SetActive(true);
    w.Step();
    // Switching off and on again repeats only the disabled and enabled lists; created and first
    // stay at one entry though another frame has run.
    EXPECT_EQ(seen, (std::vector<std::string>{"created", "enabled", "first", "disabled", "enabled"}));
    w.DestroyImmediate(&t->gameObject());  // its last OnDisable runs while `seen` is still here
    EXPECT_EQ(seen.back(), "disabled");
}

TEST_F(SceneEventsTest, DelayedListRunsAfterEachEnableUnlessSwitchedOffFirst) {
    auto* t = Make<EventTriggersDelay>("Delayed");
    t->EnableDelay = 1.5f;
    int runs = 0;
    t->EnabledEvent.AddListener([&] { ++runs; });
    Activate();
    w.RunFor(1.4);
    EXPECT_EQ(runs, 0);
    w.RunFor(0.2);
    EXPECT_EQ(runs, 1);

    t->gameObject().SetActive(false);
    t->gameObject().SetActive(true);
    // Two thirds of the 1.5 second wait. The 2.0 seconds after the switch-off pass the moment the
    // list was due, so a wait that outlived the disable would show up as a second run.
    w.RunFor(1.0);
    t->gameObject().SetActive(false);  // drops this run
    w.RunFor(2.0);
    EXPECT_EQ(runs, 1);
    t->gameObject().SetActive(true);
    w.RunFor(1.6);
    EXPECT_EQ(runs, 2);
}

class CountdownTest : public GameWorld {
protected:
    DelayTriggerEvent* Build(bool withText) {
        trigger = Make<DelayTriggerEvent>("Trigger");
        trigger->Events.AddListener([this] { firedAt.push_back(w.time().time); });
        if (withText) {
            text = MakeText("Count");
            text->gameObject().SetActive(false);
            // The audio source and the tween sit on the text's own object and are not handed to
            // the trigger, which has to find both itself.
            auto* tick = text->gameObject().AddComponent<engine::AudioSource>();
            tick->playOnAwake = false;
            trigger->TimerText = text;
            trigger->TimerSound = Clip("tick", 0.2f);
            auto* pulse = text->gameObject().AddComponent<engine::TweenAnimation>();
            pulse->id = "CountDownStart";
            pulse->autoPlay = false;
        }
        Activate();
        w.Step();
        return trigger;
    }

    DelayTriggerEvent* trigger = nullptr;
    engine::Text* text = nullptr;
    std::vector<double> firedAt;
};

// Each number stays for 1.4 seconds, so a count from 3 ends after 3 x 1.4 = 4.2. The checks fall
// just either side of the changes: 1.35 still shows 3, 1.45 shows 2, 2.85 shows 1 and 4.25 has
// fired.
TEST_F(CountdownTest, CountsThreeTwoOneThenHidesAndRuns) {
    const float dt = 0.05f;
    Build(true);
    double start = w.time().time;
    trigger->TriggerEvent(3);
    EXPECT_TRUE(text->gameObject().activeSelf());
    EXPECT_EQ(text->text, "3");
    EXPECT_EQ(trigger->TimerAudio.get(), text->gameObject().GetComponent<engine::AudioSource>());
    EXPECT_NE(trigger->TimerAnimation.get(), nullptr);
    EXPECT_TRUE(trigger->TimerAnimation->isPlaying());  // restarted by its id

    w.RunFor(1.35, dt);
    EXPECT_EQ(text->text, "3");
    w.RunFor(0.1, dt);
    EXPECT_EQ(text->text, "2");
    w.RunFor(1.4, dt);
    EXPECT_EQ(text->text, "1");
    EXPECT_TRUE(firedAt.empty());
    w.RunFor(1.4, dt);
    ASSERT_EQ(firedAt.size(), 1u);
    EXPECT_NEAR(firedAt[0] - start, 4.2, dt + 1e-6);
    EXPECT_FALSE(text->gameObject().activeSelf());
    EXPECT_EQ(sound->PlayCount("tick"), 3);
}

TEST_F(CountdownTest, ZeroRunsAtOnceAndHidesTheText) {
    Build(true);
    // Build leaves the text hidden; it is shown here so that the check below sees it being
    // switched off. No frame is stepped, so the list has to run inside the call.
    text->gameObject().SetActive(true);
    trigger->TriggerEvent(0);
    EXPECT_EQ(firedAt.size(), 1u);
    EXPECT_FALSE(text->gameObject().activeSelf());
    EXPECT_EQ(sound->PlayCount("tick"), 0);
}

// Counting down by ones from 1.5 gives 0.5 and then -0.5 and never meets 0 exactly, so an end test
// on equality would not stop. Five seconds leaves room for three numbers at 1.4 seconds each.
TEST_F(CountdownTest, AFractionalStartStillEnds) {
    Build(true);
    trigger->TriggerEvent(1.5f);
    EXPECT_EQ(text->text, "1.5");
    w.RunFor(5.0);
    EXPECT_EQ(firedAt.size(), 1u);
}

// With no text the count is one plain wait of that many seconds, not 1.4 for each number: 2 has
// not fired at 1.9 and has at 2.1.
TEST_F(CountdownTest, WithoutTextTheWaitFollowsTheChosenClock) {
    Build(false);
    w.SetTimeScale(0);
    trigger->IgnoreTimeScale = true;
    trigger->TriggerEvent(2);
    w.RunFor(1.9);
    EXPECT_TRUE(firedAt.empty());
    w.RunFor(0.2);
    EXPECT_EQ(firedAt.size(), 1u);  // while paused

    trigger->IgnoreTimeScale = false;
    trigger->TriggerEvent(2);
    w.RunFor(5.0);
    EXPECT_EQ(firedAt.size(), 1u);  // game time stands still
    // The second wait still has its whole 2 seconds to go, since the 5 seconds at scale 0 added
    // nothing; 2.1 seconds of running time finish it.
    w.SetTimeScale(1);
    w.RunFor(2.1);
    EXPECT_EQ(firedAt.size(), 2u);
}

// Neither the cleared interactable flag nor the inactive object holds the click back, so a list
// can press a button the player cannot reach.
TEST_F(SceneEventsTest, ButtonInvokerClicksEvenALockedHiddenButton) {
    auto* button = w.CreateGameObject("Button")->AddComponent<engine::Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    button->interactable = false;
    button->gameObject().SetActive(false);
    auto* invoker = Make<ButtonInvoker>("Invoker");
    invoker->Button = button;
    Activate();
    invoker->OnClickInvokeButtton();
    EXPECT_EQ(clicks, 1);
}

TEST_F(SceneEventsTest, DoorToggledTwiceEndsClosed) {
    auto* door = Make<Door>("CabinDoor");
    auto* swing = door->gameObject().AddComponent<engine::TweenAnimation>();
    swing->id = "Door";
    swing->target = engine::TweenTarget::LocalEulerAngles;
    swing->to = {0, 90, 0};
    swing->duration = 0.5f;
    swing->autoPlay = false;
    swing->ease = engine::Ease::Linear;
    Activate();
    w.Step();

    door->DoorToggle();
    EXPECT_TRUE(door->isOpen);
    w.RunFor(1.0);
    EXPECT_NEAR(door->transform().localEulerAngles().y, 90, 1e-3);
    door->DoorToggle();
    EXPECT_FALSE(door->isOpen);
    w.RunFor(1.0);
    EXPECT_NEAR(door->transform().localEulerAngles().y, 0, 1e-3);
}

TEST_F(SceneEventsTest, FollowCameraSettlesBehindAndAboveLookingTheBodysWay) {
    for (float yaw : {0.0f, 90.0f}) {
        SCOPED_TRACE(yaw);
        engine::GameObject* body = w.CreateGameObject("Body");
        body->transform().SetPosition({3, 0, 4});
        body->transform().SetEulerAngles({0, yaw, 0});
        auto* cam = Make<CameraOffset>("Camera");
        cam->playerBody = &body->transform();
        Activate();
        w.RunFor(5.0);

        // The offset of 2 up and 5 back turns with the body: at yaw 0 the goal is (3, 2, -1),
        // while at yaw 90 the 5 units lie along x, which an offset fixed in world space would
        // miss.
        engine::Vector3 expected = body->transform().position() + body->transform().rotation() * engine::Vector3{0, 2, -5};
        engine::Vector3 p = cam->transform().position();
        EXPECT_NEAR(p.x, expected.x, 1e-3);
        EXPECT_NEAR(p.y, expected.y, 1e-3);
        EXPECT_NEAR(p.z, expected.z, 1e-3);
        engine::Vector3 f = cam->transform().forward();
        engine::Vector3 bf = body->transform().forward();
        // A dot product of 1 means both face the same way. A camera aimed at the body's position
        // would tilt down and give about 5 / sqrt(29) = 0.93.
        EXPECT_NEAR(engine::Vector3::Dot(f, bf), 1, 1e-4);
        w.Destroy(body);
        w.Destroy(&cam->gameObject());
        w.Step();
    }
}

TEST_F(SceneEventsTest, MusicSurvivesTheSceneFromItsFirstFrameOn) {
    Make<BGM>("Music");
    Activate();
    w.Step();
    w.UnloadSceneObjects();
    EXPECT_NE(w.Find("Music"), nullptr);
}

TEST_F(SceneEventsTest, HapticPresetsAndASecondManagerRemovesOnlyItself) {
    auto* first = Make<HapticManager>("Haptics");
    Activate();
    engine::GameObject* other = w.CreateGameObject("Other");
    other->AddComponent<HapticManager>();
    w.Step();
    EXPECT_EQ(HapticManager::instance.get(), first);
    EXPECT_NE(w.Find("Other"), nullptr);
    EXPECT_EQ(other->GetComponent<HapticManager>(), nullptr);

    using P = engine::HapticPreset;
    // A null line means the call must log nothing at all, not merely that its text goes unchecked.
    struct Case {
        void (HapticManager::*op)();
        P preset;
        const char* line;
    };
    for (const Case& c : {Case{&HapticManager::SelectionButton, P::Selection, "Selection"},
                          Case{&HapticManager::SuccessButton, P::Success, "Success"},
                          Case{&HapticManager::WarningButton, P::Warning, "Warning"},
                          Case{&HapticManager::FailureButton, P::Failure, nullptr},
                          Case{&HapticManager::RigidButton, P::RigidImpact, nullptr},
                          Case{&HapticManager::SoftButton, P::SoftImpact, nullptr},
                          Case{&HapticManager::LightButton, P::LightImpact, nullptr},
                          Case{&HapticManager::MediumButton, P::MediumImpact, nullptr},
                          Case{&HapticManager::HeavyButton, P::HeavyImpact, nullptr}}) {
        // Both records are emptied for each case, so the exact match fails on a second preset and
        // the log holds lines of this call alone.
        engine::Haptics::Clear();
        log.Clear();
        (first->*c.op)();
        EXPECT_EQ(engine::Haptics::played(), (std::vector<P>{c.preset})) << engine::EnumName(c.preset);
        if (c.line) EXPECT_TRUE(log.Contains(c.line));
        else EXPECT_TRUE(log.Lines().empty()) << engine::EnumName(c.preset);
    }
}

}  // namespace
}  // namespace gametest
