// The on-screen controls and the mouse as the player feels them: buttons big enough to hit on
// any screen, a joystick with a dead zone that stops the body the moment it is let go, the
// interact control as a key and as a button, and the mouse turning the view by about a degree
// per pixel.
#include <gtest/gtest.h>

#include "engine/input/input_system.h"
#include "engine/render/screen.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/touch_controls.h"
#include "engine/ui/ui_system.h"
#include "kit/movement/player_controls.h"
#include "kit/movement/player_input.h"
#include "kit/movement/virtual_input.h"
#include "kit_world.h"
#include "tests/support/player_rig.h"

using Corvale::PlayerControls;

namespace kittest {
namespace {

// Drives the on-screen controls with simulated touches, keys and pointer movement in a small world
// with a floor and a player rig, then reads the input state, the body's position and the view's
// angle. Build comes first in each test, because it creates the rig and the controls the helpers
// use. Touch, Drag and Lift pass on one finger event and step one frame, so a check right after
// them sees the frame that handled it. Screen size and density are global, so the destructor puts
// them back.
class PlayerControlsTest : public KitWorld {
protected:
    ~PlayerControlsTest() override {
        engine::Screen::SetDpi(96);
        engine::Screen::SetSize(1280, 720);
    }
    // The density is set before the controls are built, and half a second runs before a test takes
    // its first reading.
    void Build(float dpi = 96) {
        engine::Screen::SetDpi(dpi);
        testsupport::BuildFloor(w);
        rig = testsupport::BuildPlayerRig(w);
        controls = PlayerControls::Build(w, engine::KeyCode::E);
        w.RunFor(0.5);
    }
    static engine::Rect ScreenRect(engine::Component* c) {
        return engine::RectTransform::Of(c->gameObject()).GetScreenRect();
    }
    static engine::Rect ScreenRect(engine::RectTransform* r) { return r->GetScreenRect(); }
    engine::UISystem& ui() { return engine::UISystem::Of(w); }
    void Touch(int id, engine::Vector2 at) {
        ui().TouchDown(id, at);
        w.Step();
    }
    void Drag(int id, engine::Vector2 to) {
        ui().TouchMove(id, to);
        w.Step();
    }
    void Lift(int id) {
        ui().TouchUp(id);
        w.Step();
    }
    engine::Vector3 Feet() const { return rig.body->transform().position(); }

    testsupport::PlayerRig rig;
    PlayerControls* controls = nullptr;
};

TEST_F(PlayerControlsTest, ButtonsAreAtLeast48DpAndOnScreenAtAnyDensity) {
    Build();
    // One dp is 1/160 inch, so 48 dp is 28.8 pixels on the 96 dpi desktop, 48 on the tablet and
    // 126 on the 420 dpi phone.
    struct Case {
        const char* what;
        int width, height;
        float dpi;
    } cases[] = {{"desktop window", 1280, 720, 96}, {"tablet", 1280, 800, 160}, {"phone", 2400, 1080, 420}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The controls were built once, at 96 dpi; a new size reaches them only through Screen,
        // and the step below gives the layout a frame to follow.
        engine::Screen::SetSize(c.width, c.height);
        engine::Screen::SetDpi(c.dpi);
        const float dpi = c.dpi;
        w.Step();
        const engine::Rect screen{0, 0, static_cast<float>(engine::Screen::width()),
                                  static_cast<float>(engine::Screen::height())};
        const std::vector<engine::Component*> all{controls->jumpButton, controls->sprintButton,
                                                  controls->interactButton, controls->joystick};
        for (size_t i = 0; i < all.size(); ++i)
            for (size_t j = i + 1; j < all.size(); ++j) {
                engine::Rect a = ScreenRect(all[i]), b = ScreenRect(all[j]);
                // Two rectangles are apart when one ends before the other begins on either axis;
                // edges that just touch pass.
                EXPECT_TRUE(a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                            b.y + b.height <= a.y)
                    << all[i]->gameObject().name() << " overlaps " << all[j]->gameObject().name();
            }
        for (engine::Component* control : all) {
            engine::Rect r = ScreenRect(control);
            EXPECT_GE(r.width * 160 / dpi, 48.0f - 1e-3f) << control->gameObject().name();
            EXPECT_GE(r.height * 160 / dpi, 48.0f - 1e-3f) << control->gameObject().name();
            EXPECT_GE(r.x, screen.x);
            EXPECT_GE(r.y, screen.y);
            EXPECT_LE(r.x + r.width, screen.width);
            EXPECT_LE(r.y + r.height, screen.height);
        }
    }
}

TEST_F(PlayerControlsTest, JoystickIgnoresSmallDeflectionsAndStopsTheBodyWhenLetGo) {
    Build();
    const engine::Rect pad = ScreenRect(controls->joystick);
    const engine::Vector2 centre = pad.center();
    const float radius = pad.width * 0.5f;

    Touch(1, centre);
    // A tenth of the radius falls in the dead zone, so the axis must read exactly zero, not merely
    // something small.
    Drag(1, centre + engine::Vector2{0, radius * 0.1f});
    const engine::Vector3 start = Feet();
    w.RunFor(0.5);
    EXPECT_EQ(engine::Input::GetAxisRaw("Vertical"), 0.0f) << "a resting thumb inside the dead zone";
    EXPECT_NEAR((Feet() - start).Magnitude(), 0.0f, 1e-4f);

    // A fifth of the radius is past the dead zone, and the push is not scaled down: the body
    // reaches the full 4 units a second, which covers well over 2 units in the second that
    // follows.
    Drag(1, centre + engine::Vector2{0, radius * 0.2f});
    EXPECT_GT(engine::Input::GetAxisRaw("Vertical"), 0.15f);
    w.RunFor(1.0);
    EXPECT_GT(Feet().z - start.z, 2.0f) << "a light push walks at full speed";
    EXPECT_NEAR(rig.controller->velocity().z, 4.0f, 0.05f);

    Lift(1);
    // Read after Lift has stepped, so the frame that handles the release is not counted as drift.
    const engine::Vector3 released = Feet();
    w.RunFor(0.5);
    EXPECT_EQ(engine::Input::GetAxisRaw("Vertical"), 0.0f);
    EXPECT_NEAR((Feet() - released).Magnitude(), 0.0f, 1e-4f) << "no drift after the stick is released";
}

// The fingers taken away mid-walk (the window lost focus): the body stops where it is and the
// interact control held at that moment does nothing.
TEST_F(PlayerControlsTest, ACancelledTouchStopsTheWalkAndInteractsWithNothing) {
    Build();
    const engine::Rect pad = ScreenRect(controls->joystick);
    Touch(1, pad.center());
    Drag(1, pad.center() + engine::Vector2{0, pad.width * 0.4f});
    Touch(2, ScreenRect(controls->interactButton).center());
    w.RunFor(0.5);
    // Both must hold before the cancel, or the zero readings after it would prove nothing.
    ASSERT_GT(rig.controller->velocity().z, 1.0f);
    ASSERT_TRUE(engine::Input::GetKey(engine::KeyCode::E));

    // Both touches are cancelled before a single step, as when all fingers go at once. Unlike
    // Lift, which makes GetKeyUp true for a frame, a cancel must end the hold without a release,
    // because the interact key acts on release.
    ui().TouchCancel(1);
    ui().TouchCancel(2);
    w.Step();
    EXPECT_EQ(engine::Input::GetAxisRaw("Vertical"), 0.0f);
    EXPECT_FALSE(engine::Input::GetKey(engine::KeyCode::E));
    EXPECT_FALSE(engine::Input::GetKeyUp(engine::KeyCode::E)) << "no release for the game to act on";
    const engine::Vector3 stopped = Feet();
    w.RunFor(0.5);
    EXPECT_NEAR((Feet() - stopped).Magnitude(), 0.0f, 1e-4f);
}

TEST_F(PlayerControlsTest, InteractJumpAndSprintWorkAsKeysAndAsOnScreenButtons) {
    Build();
    const engine::Vector2 interact = ScreenRect(controls->interactButton).center();
    Touch(2, interact);
    EXPECT_TRUE(engine::Input::GetKeyDown(engine::KeyCode::E));
    EXPECT_TRUE(engine::Input::GetButton(Corvale::PlayerInput::InteractButton));
    w.Step();
    EXPECT_TRUE(engine::Input::GetKey(engine::KeyCode::E)) << "held";
    EXPECT_FALSE(engine::Input::GetKeyDown(engine::KeyCode::E));
    Lift(2);
    EXPECT_TRUE(engine::Input::GetKeyUp(engine::KeyCode::E)) << "released, as a key";
    w.Step();
    EXPECT_FALSE(engine::Input::GetKeyUp(engine::KeyCode::E));

    engine::InputSystem::Of(w).QueueKeyDown(engine::KeyCode::E);
    w.Step();
    EXPECT_TRUE(engine::Input::GetKey(engine::KeyCode::E)) << "and the keyboard's E is the same control";

    // Jump on the button's release; sprint while it is held.
    ASSERT_TRUE(rig.movement->canJump);
    Touch(3, ScreenRect(controls->jumpButton).center());
    EXPECT_TRUE(rig.movement->canJump) << "pressing does not jump";
    Lift(3);
    EXPECT_FALSE(rig.movement->canJump) << "the release jumped";
    w.RunFor(1.5);
    Touch(4, ScreenRect(controls->sprintButton).center());
    w.RunFor(0.5);
    EXPECT_TRUE(rig.movement->isRunning);
    Lift(4);
    EXPECT_FALSE(rig.movement->isRunning);
}

TEST_F(PlayerControlsTest, AHudActionButtonBecomesTheInteractControl) {
    Build();
    engine::GameObject* action = w.CreateGameObject("ActionButton", &controls->gameObject().transform());
    auto* rect = action->AddComponent<engine::RectTransform>();
    rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
    rect->sizeDelta = {96, 96};
    action->AddComponent<engine::Image>();
    int clicks = 0;
    action->AddComponent<engine::Button>()->onClick.AddListener([&] { ++clicks; });  // as the HUD's has
    // F is used because the control made by Build already answers to E, so F down with E up shows
    // which button was pressed. The listener was added first, so the click count also shows that
    // handlers already on the button are kept.
    PlayerControls::MakeInteractControl(*action, engine::KeyCode::F);
    Touch(6, ScreenRect(rect).center());
    EXPECT_TRUE(engine::Input::GetKey(engine::KeyCode::F));
    EXPECT_FALSE(engine::Input::GetKey(engine::KeyCode::E));
    Lift(6);
    EXPECT_TRUE(engine::Input::GetKeyUp(engine::KeyCode::F));
    EXPECT_EQ(clicks, 1) << "the button itself still hears the click";

    action->SetActive(false);  // the HUD hides it when nothing is aimed at
    w.Step();
    EXPECT_FALSE(engine::Input::GetKey(engine::KeyCode::F));
}

TEST_F(PlayerControlsTest, KitVirtualButtonReportsDownAndUpInTheFollowingFrameOnly) {
    Build();
    Corvale::VirtualButton button("Interact");
    EXPECT_FALSE(button.GetButtonDown());
    EXPECT_FALSE(button.GetButtonUp()) << "never pressed: neither down nor up";
    button.Press();
    EXPECT_TRUE(button.GetButton());
    EXPECT_FALSE(button.GetButtonDown()) << "not in the frame of the press";
    w.Step();
    EXPECT_TRUE(button.GetButtonDown());
    // Had this second press restarted the count, GetButtonDown would be true again after the next
    // step.
    button.Press();  // already pressed: the press frame stays
    w.Step();
    EXPECT_FALSE(button.GetButtonDown());
    button.Release();
    EXPECT_FALSE(button.GetButton());
    w.Step();
    EXPECT_TRUE(button.GetButtonUp());
    w.Step();
    EXPECT_FALSE(button.GetButtonUp());
}

TEST_F(PlayerControlsTest, MouseAndLookAreaTurnTheViewAtAComfortableRate) {
    Build();
    const float yaw = rig.look->h;
    // 90 degrees over 500 pixels is 0.18 degrees a pixel; the angle is compared with its starting
    // value, so the rig need not begin at zero.
    engine::InputSystem::Of(w).QueuePointerDelta({500, 0});
    w.Step();
    EXPECT_NEAR(rig.look->h - yaw, 90.0f, 1e-2f) << "500 pixels, a quarter turn";

    // A finger dragged an inch across the look area turns the view 62.5 degrees.
    const engine::Rect area = ScreenRect(controls->lookArea);
    const engine::Vector2 from = area.center();
    Touch(5, from);
    // Read after the finger is down, so just the movement counts. At 96 dpi the finger ends 96
    // pixels, one inch, from its start, and 62.5 degrees over that is about 0.65 a pixel.
    const float before = rig.look->h;
    Drag(5, from + engine::Vector2{48, 0});
    Drag(5, from + engine::Vector2{96, 0});
    Lift(5);
    EXPECT_NEAR(rig.look->h - before, 62.5f, 0.5f);
}

}  // namespace
}  // namespace kittest
