/*
 * Feeds key, pointer and scroll events, scripts and virtual touch controls into an InputSystem and
 * checks what game code reads back frame by frame. Queued events, script steps and events from a
 * backend take effect when the world steps, and a down or up edge then lasts for that one frame.
 * The fixture gives each test its own world and input system, with a hook component whose callback
 * runs inside the frame. Pointer and scroll amounts reach the mouse axes multiplied by 0.1, which
 * explains many of the expected numbers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/input/register_types.h"
#include "engine/input/touch_rig.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Runs a callback in its Update every frame, so tests can act and observe inside frames.
class FrameHook : public Component {
public:
    std::function<void(long long frame)> onUpdate;
    void Update() override {
        if (onUpdate) onUpdate(world().time().frameCount);
    }
};

// Members are initialised in the order they are declared, so world has to stay first: the other
// two are made from it. The world is not made current here; a test that uses the static Input and
// Cursor calls does that itself.
struct InputFixture : ::testing::Test {
    World world;
    InputSystem& input = InputSystem::Of(world);
    FrameHook* hook = world.CreateGameObject("Hook")->AddComponent<FrameHook>();
};

class FakeBackend : public InputBackend {
public:
    std::vector<InputEvent> pending;
    CursorLockMode mode = CursorLockMode::None;
    bool visible = true;
    int applied = 0;
    // Adds to what out already holds, then empties its own list so that no event is delivered
    // twice.
    void Poll(std::vector<InputEvent>& out) override {
        out.insert(out.end(), pending.begin(), pending.end());
        pending.clear();
    }
    void ApplyCursor(CursorLockMode m, bool v) override {
        mode = m;
        visible = v;
        ++applied;
    }
};

}  // namespace

// ---- virtual buttons ----

TEST_F(InputFixture, VirtualButtonReportsDownAndUpOnlyInTheFrameAfterTheCall) {
    auto button = std::make_shared<VirtualButton>("Jump", KeyCode::Space);
    input.Add(button);
    EXPECT_EQ(button->lastPressedFrame(), -1);
    EXPECT_FALSE(button->GetButtonDown());
    EXPECT_FALSE(button->GetButtonUp());

    struct Seen {
        long long frame;
        bool held, down, up, keyDown, keyUp;
    };
    std::vector<Seen> seen;
    hook->onUpdate = [&](long long f) {
        // Press during frame 3 (after this frame's reading), release during frame 6.
        seen.push_back({f, button->GetButton(), button->GetButtonDown(), button->GetButtonUp(),
                        input.GetKeyDown(KeyCode::Space), input.GetKeyUp(KeyCode::Space)});
        if (f == 3) button->Pressed();
        if (f == 4) button->Pressed();  // already pressed: no new press frame
        if (f == 6) button->Released();
    };
    world.StepFrames(9, kDt);

    ASSERT_EQ(seen.size(), 9u);
    for (const Seen& s : seen) {
        SCOPED_TRACE(s.frame);
        EXPECT_EQ(s.held, s.frame >= 4 && s.frame <= 6);
        EXPECT_EQ(s.down, s.frame == 4);
        EXPECT_EQ(s.up, s.frame == 7);
        EXPECT_EQ(s.keyDown, s.frame == 4);  // the button stands for Space
        EXPECT_EQ(s.keyUp, s.frame == 7);
    }
    // Still 3 and not 4, because the second Pressed() came while the button was already down.
    EXPECT_EQ(button->lastPressedFrame(), 3);
}

TEST_F(InputFixture, PressBetweenStepsIsDownInTheNextFrame) {
    auto button = std::make_shared<VirtualButton>("Fire");
    input.Add(button);
    world.Step(kDt);
    // This press falls between two steps, outside any Update, and must still give exactly one
    // frame of down.
    button->Pressed();
    EXPECT_FALSE(button->GetButtonDown());  // same frame count as the call
    world.Step(kDt);
    EXPECT_TRUE(button->GetButtonDown());
    EXPECT_TRUE(input.GetButtonDown("Fire"));
    world.Step(kDt);
    EXPECT_FALSE(button->GetButtonDown());
    EXPECT_TRUE(input.GetButton("Fire"));
}

// ---- keyboard keys ----

TEST_F(InputFixture, KeyDownHeldAndUpFollowTheFrames) {
    input.QueueKeyDown(KeyCode::E);
    world.Step(kDt);
    EXPECT_TRUE(input.GetKeyDown(KeyCode::E));
    EXPECT_TRUE(input.GetKey(KeyCode::E));
    EXPECT_TRUE(input.anyKeyDown());
    world.Step(kDt);
    EXPECT_FALSE(input.GetKeyDown(KeyCode::E));
    EXPECT_TRUE(input.GetKey(KeyCode::E));
    EXPECT_TRUE(input.anyKey());
    input.QueueKeyUp(KeyCode::E);
    world.Step(kDt);
    EXPECT_TRUE(input.GetKeyUp(KeyCode::E));
    EXPECT_FALSE(input.GetKey(KeyCode::E));
    world.Step(kDt);
    EXPECT_FALSE(input.GetKeyUp(KeyCode::E));
    EXPECT_FALSE(input.anyKey());
}

TEST_F(InputFixture, TapWithinOneFrameIsBothDownAndUp) {
    // Press and release arrive in the same step. Both edges are kept although the button ends the
    // frame up, so a quick click is not lost.
    input.QueueKeyDown(KeyCode::Mouse0);
    input.QueueKeyUp(KeyCode::Mouse0);
    world.Step(kDt);
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_FALSE(input.GetMouseButton(0));
}

TEST_F(InputFixture, FocusLossReleasesHeldKeys) {
    input.QueueKeyDown(KeyCode::LeftShift);
    world.Step(kDt);
    // No key-up event is queued for LeftShift: losing focus has to make the release itself, up
    // edge included.
    input.Queue({InputEventType::FocusLost, KeyCode::None, {}});
    world.Step(kDt);
    EXPECT_FALSE(input.GetKey(KeyCode::LeftShift));
    EXPECT_TRUE(input.GetKeyUp(KeyCode::LeftShift));
}

// ---- axes ----

TEST_F(InputFixture, KeyboardAxisIsRawAtOnceAndSmoothedOverTime) {
    world.Step(kDt);  // a frame of real time behind us
    input.QueueKeyDown(KeyCode::D);
    world.Step(kDt);
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Horizontal"), 1.0f);
    // One frame at 3 units a second gives 3 / 60 = 0.05, while the raw value is already 1.
    EXPECT_NEAR(input.GetAxis("Horizontal"), 3.0f * kDt, 1e-5);
    // 30 frames in all would come to 1.5, but the axis stops at 1, which it reaches after 20.
    world.StepFrames(29, kDt);
    EXPECT_NEAR(input.GetAxis("Horizontal"), 1.0f, 1e-5);  // 3 units a second: full after 1/3 s

    // Reversing snaps through 0 instead of gliding back.
    input.QueueKeyUp(KeyCode::D);
    input.QueueKeyDown(KeyCode::LeftArrow);
    // The axis drops from 1 to 0 and then makes one frame's move the other way, to -0.05. Gliding
    // back at the same rate would have read 0.95.
    world.Step(kDt);
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Horizontal"), -1.0f);
    EXPECT_NEAR(input.GetAxis("Horizontal"), -3.0f * kDt, 1e-5);

    input.QueueKeyUp(KeyCode::LeftArrow);
    world.StepFrames(30, kDt);
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0.0f);

    // W and S cancel out.
    input.QueueKeyDown(KeyCode::W);
    input.QueueKeyDown(KeyCode::S);
    world.Step(kDt);
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Vertical"), 0.0f);
}

TEST_F(InputFixture, VirtualAxesAddToTheNamedAxes) {
    auto stick = std::make_shared<VirtualAxis>("Horizontal");
    auto look = std::make_shared<VirtualAxis>("Mouse X");
    input.Add(stick);
    input.Add(look);
    stick->Update(0.6f);
    look->Update(3.0f);
    input.QueueKeyDown(KeyCode::D);
    input.QueuePointerDelta({10, -20});
    world.Step(kDt);

    EXPECT_FLOAT_EQ(input.GetAxisRaw("Horizontal"), 1.0f);     // 1 + 0.6, clamped
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 10 * 0.1f + 3);  // pointer and look area, unclamped
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), -2.0f);
    EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 0.0f);

    input.QueueKeyUp(KeyCode::D);
    // Virtual axes keep their last value until it is updated, so 0.6 and 3 are still there with no
    // new call.
    world.Step(kDt);
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Horizontal"), 0.6f);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 3.0f);  // the pointer delta was last frame's only

    // Letting go of the pointer is enough to end the stick's share; no call takes it out of the
    // input system.
    stick.reset();  // the widget went away
    world.Step(kDt);
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Horizontal"), 0.0f);
}

TEST_F(InputFixture, PointerAndScrollFeedTheMouseAxesForOneFrame) {
    input.QueuePointerPosition({100, 100});  // where the pointer is, not a move
    world.Step(kDt);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 0.0f);
    // Moves are differences from the last position: 130 - 100 = 30 gives 3, and 90 - 100 = -10
    // gives -1. The scroll of 2 becomes 0.2 on its axis but is read whole from mouseScrollDelta.
    input.QueuePointerPosition({130, 90});
    input.QueueScroll(2);
    world.Step(kDt);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), -1.0f);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse ScrollWheel"), 0.2f);
    EXPECT_FLOAT_EQ(input.mouseScrollDelta().y, 2.0f);
    EXPECT_EQ(input.mousePosition(), (Vector2{130, 90}));
    world.Step(kDt);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 0.0f);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse ScrollWheel"), 0.0f);
}

// A panel's close button locks the pointer again in the frame the free pointer travelled to
// it: that travel is not a look, so the view does not jump; moves after the lock are.
TEST_F(InputFixture, LockingThePointerDropsTheFreePointersTravelOfThatFrame) {
    input.QueuePointerPosition({100, 100});
    world.Step(kDt);
    input.QueuePointerPosition({400, 300});
    world.Step(kDt);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 30.0f);
    // The travel of 300 had given 30 on the axis. Locking clears it at once, without a step, so
    // code that reads the axis later in the same frame gets 0.
    input.SetLockState(CursorLockMode::Locked);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 0.0f);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), 0.0f);
    input.QueuePointerDelta({10, 0});
    world.Step(kDt);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 1.0f);
    input.SetLockState(CursorLockMode::Locked);  // already locked: this frame's look stays
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 1.0f);
}

TEST_F(InputFixture, UnknownNamesWarnOnceAndReadNothing) {
    LogCapture log;
    EXPECT_FLOAT_EQ(input.GetAxis("Strafe"), 0.0f);
    EXPECT_FLOAT_EQ(input.GetAxis("Strafe"), 0.0f);
    EXPECT_FALSE(input.GetButton("Crouch"));
    EXPECT_EQ(log.Count("Input axis \"Strafe\" is not set up; it reads as nothing."), 1);
    EXPECT_EQ(log.Count("Input button \"Crouch\" is not set up; it reads as nothing."), 1);
    // Standard buttons need no set-up.
    EXPECT_FALSE(input.GetButton("Jump"));
    // Two lines in all: neither the repeated Strafe nor the standard Jump adds one.
    EXPECT_EQ(log.Lines().size(), 2u);
}

// ---- the touch rig ----

TEST_F(InputFixture, TouchRigSwitchesVirtualControlsOffAndReleasesThem) {
    auto stick = std::make_shared<VirtualAxis>("Vertical");
    auto sprint = std::make_shared<VirtualButton>("Sprint", KeyCode::LeftShift);
    input.Add(stick);
    input.Add(sprint);
    GameObject* rigObject = world.CreateGameObject("TouchRig");
    rigObject->AddComponent<TouchRig>();

    stick->Update(1.0f);
    sprint->Pressed();
    // The stick's 1 arrives in full within one frame, where a held key would have reached only
    // 0.05.
    world.Step(kDt);
    EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 1.0f);
    EXPECT_TRUE(input.GetKey(KeyCode::LeftShift));
    EXPECT_TRUE(input.GetKeyDown(KeyCode::LeftShift));

    // No step comes before the next checks: the button is released and the stick zeroed during
    // this call.
    rigObject->GetComponent<TouchRig>()->SetRigActive(false);
    EXPECT_FALSE(input.touchRigEnabled());
    EXPECT_FALSE(sprint->GetButton());
    EXPECT_FLOAT_EQ(stick->GetValue(), 0.0f);
    stick->Update(0.5f);  // a widget still writing while the rig is off counts for nothing
    world.Step(kDt);
    EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 0.0f);
    EXPECT_FALSE(input.GetKey(KeyCode::LeftShift));

    // The 0.5 written while the rig was off has been kept, so it counts as soon as the rig is on
    // again, with no step between.
    rigObject->SetActive(true);
    EXPECT_TRUE(input.touchRigEnabled());
    EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 0.5f);
}

// ---- scripts, backends, cursor ----

TEST_F(InputFixture, ScriptPlaysStepsOnTheirFrames) {
    InputScript s;
    // At() sets the frame, counted from 0, for the steps that follow it. The last step sits on
    // frame 5, which makes the length 6.
    s.Axis("Vertical", 1).Hold(KeyCode::LeftShift, 3).At(2).Tap(KeyCode::E).PointerTo({50, 0}).At(5).Axis("Vertical", 0);
    EXPECT_EQ(s.length(), 6);
    input.Play(std::move(s));

    struct Seen {
        float vertical;
        bool shift, eDown, eUp;
        float mouseX;
    };
    std::vector<Seen> seen;
    hook->onUpdate = [&](long long) {
        seen.push_back({input.GetAxis("Vertical"), input.GetKey(KeyCode::LeftShift), input.GetKeyDown(KeyCode::E),
                        input.GetKeyUp(KeyCode::E), input.GetAxis("Mouse X")});
    };
    // One frame more than the script's length, so that it has ended by the last one.
    world.StepFrames(7, kDt);
    EXPECT_FALSE(input.scriptPlaying());
    ASSERT_EQ(seen.size(), 7u);
    for (int f = 0; f < 7; ++f) {
        SCOPED_TRACE(f);
        // A scripted axis is not smoothed: it reads 1 through frame 4 and drops straight to 0 in
        // frame 5.
        EXPECT_FLOAT_EQ(seen[f].vertical, f < 5 ? 1.0f : 0.0f);
        EXPECT_EQ(seen[f].shift, f < 3);
        EXPECT_EQ(seen[f].eDown, f == 2);
        EXPECT_EQ(seen[f].eUp, f == 3);
        EXPECT_FLOAT_EQ(seen[f].mouseX, f == 2 ? 5.0f : 0.0f);
    }
}

TEST_F(InputFixture, BackendEventsAndCursorState) {
    auto owned = std::make_unique<FakeBackend>();
    // SetBackend is handed the ownership, so a plain pointer is kept to reach the fake afterwards.
    // It is good only as long as that backend lives.
    FakeBackend* backend = owned.get();
    input.SetBackend(std::move(owned));
    backend->pending.push_back({InputEventType::KeyDown, KeyCode::Tab, {}});
    world.Step(kDt);
    EXPECT_TRUE(input.GetKeyDown(KeyCode::Tab));

    // The static Cursor and Input calls below name no world and work on the current one, so this
    // has to come before them.
    world.MakeCurrent();
    Cursor::SetLockState(CursorLockMode::Locked);
    Cursor::SetVisible(false);
    EXPECT_EQ(backend->mode, CursorLockMode::Locked);
    EXPECT_FALSE(backend->visible);
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked);

    // While locked, relative moves still feed the look axes but leave the position alone.
    input.QueuePointerDelta({20, 0});
    world.Step(kDt);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 2.0f);
    EXPECT_EQ(Input::mousePosition(), (Vector2{0, 0}));
}

TEST(KeyNames, PlayersReadTheseTexts) {
    const std::pair<KeyCode, const char*> cases[] = {
        {KeyCode::Space, "Space"},       {KeyCode::LeftShift, "Left Shift"}, {KeyCode::Escape, "Escape"},
        {KeyCode::Tab, "Tab"},           {KeyCode::E, "E"},                  {KeyCode::F, "F"},
        {KeyCode::Alpha1, "1"},          {KeyCode::UpArrow, "Up Arrow"},     {KeyCode::Mouse0, "Left Mouse"},
        {KeyCode::F12, "F12"},           {KeyCode::None, "None"},
    };
    // These are the texts shown to players, with a space in "Left Shift"; the enum names checked
    // below have none. EXPECT_STREQ compares the characters, not the pointers.
    for (auto& [key, text] : cases) EXPECT_STREQ(KeyName(key), text) << EnumName(key);
    EXPECT_EQ(EnumFromName<KeyCode>("LeftShift"), KeyCode::LeftShift);  // how scenes write them
    EXPECT_EQ(EnumFromName<KeyCode>("Mouse2"), KeyCode::Mouse2);
}

TEST(InputTypes, TouchRigIsRegistered) {
    RegisterInputTypes();
    const TypeInfo* info = TypeRegistry::Get().Find("TouchRig");
    ASSERT_NE(info, nullptr);
    // The method has to be registered along with its type, or it could not be found by name.
    EXPECT_NE(info->FindMethod("SetRigActive"), nullptr);
}
