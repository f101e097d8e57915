// The touch controls feed the input system's axes and keys.
#include "engine/input/touch_rig.h"
#include "engine/ui/touch_controls.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;
using namespace uitest;

namespace {

class Touch : public UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        rig = w.CreateGameObject("Rig", &canvasObject->transform());
        RectTransform::Of(*rig).Stretch();
        rigSwitch = rig->AddComponent<TouchRig>();
    }
    GameObject* rig = nullptr;
    TouchRig* rigSwitch = nullptr;
};

TEST_F(Touch, JoystickFeedsHorizontalAndVertical) {
    GameObject* pad = Element("Stick", {50, 50, 200, 200}, rig);  // centre (150, 150), range 100
    auto* stick = pad->AddComponent<TouchJoystick>();
    GameObject* knob = Element("Knob", {75, 75, 50, 50}, pad);
    stick->handle = &RectTransform::Of(*knob);

    MouseDown({200, 150});  // half right at once
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 0.5f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);
    MouseTo({150, 400});  // far up: clamped to the range
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
    EXPECT_EQ(RectTransform::Of(*knob).GetScreenRect().center(), (Vector2{150, 250}));  // the knob follows
    MouseTo({150 - 30, 150 - 40});
    EXPECT_NEAR(stick->value().x, -0.3f, 1e-5f);
    EXPECT_NEAR(stick->value().y, -0.4f, 1e-5f);
    MouseUp({150 - 30, 150 - 40});
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);
    EXPECT_EQ(RectTransform::Of(*knob).GetScreenRect().center(), (Vector2{150, 150}));

    // Switching the rig off while the stick is held drops the axes.
    MouseDown({240, 150});
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 0.9f);
    rigSwitch->SetRigActive(false);
    w.Step();
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
    MouseUp({240, 150});
    rigSwitch->SetRigActive(true);
    MouseDown({100, 150});
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), -0.5f);
}

TEST_F(Touch, LookAreaFeedsMouseAxesFromTouchDragsOnly) {
    Screen::SetDpi(100);
    GameObject* area = Element("Look", {400, 0, 400, 600}, rig);
    auto* look = area->AddComponent<TouchLookArea>();
    look->sensitivity = 1;
    UISystem& ui = UISystem::Of(w);
    ui.TouchDown(0, {500, 300});
    w.Step();
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), 0.0f);
    ui.TouchMove(0, {520, 290});  // 20 px right, 10 down at 100 dpi
    w.Step();
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), 0.2f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse Y"), -0.1f);
    w.Step();  // held still: no look
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), 0.0f);
    ui.TouchMove(0, {530, 290});
    ui.TouchMove(0, {540, 290});  // two moves in one frame add up
    w.Step();
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), 0.2f);
    ui.TouchUp(0);
    w.Step();
    EXPECT_FALSE(ui.IsPointerOverUI(0));

    // The mouse already looks by itself: a mouse drag on the area adds nothing of its own.
    MouseDown({500, 300});
    MouseTo({600, 300});
    EXPECT_FLOAT_EQ(look->value().x, 0.0f);
    MouseUp({600, 300});
    look->acceptMouse = true;
    MouseDown({500, 300});
    MouseTo({600, 300});
    EXPECT_FLOAT_EQ(look->value().x, 1.0f);
    MouseUp({600, 300});
}

TEST_F(Touch, ButtonHoldsItsKeyAndTwoFingersOnOneButtonReleaseOnce) {
    GameObject* go = Element("Jump", {600, 50, 100, 100}, rig);
    auto* btn = go->AddComponent<TouchButton>();
    btn->buttonName = "JumpButton";
    btn->key = KeyCode::Space;
    btn->SetEnabled(false);  // re-enable so the new name and key take effect
    btn->SetEnabled(true);

    UISystem& ui = UISystem::Of(w);
    ui.TouchDown(0, {650, 100});
    w.Step();
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetButton("JumpButton"));
    ui.TouchDown(1, {660, 110});
    w.Step();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    ui.TouchUp(0);
    w.Step();
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));  // the second finger still holds it
    ui.TouchUp(1);
    w.Step();
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    w.Step();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));

    // Hidden while held: released, so nothing stays pressed.
    ui.TouchDown(0, {650, 100});
    w.Step();
    go->SetActive(false);
    w.Step();
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
}

}  // namespace

namespace {

// Records the pointer events it is sent, in order.
class Recorder : public Component, public PointerHandler {
public:
    uint32_t HandledEvents() const override { return Down | Up | Click | BeginDrag | Drag | EndDrag; }
    void OnPointerDown(PointerEvent&) override { seen += "down "; }
    void OnPointerUp(PointerEvent& e) override { seen += e.cancelled ? "up(cancelled) " : "up "; }
    void OnPointerClick(PointerEvent&) override { seen += "click "; }
    void OnBeginDrag(PointerEvent&) override { seen += "begin "; }
    void OnDrag(PointerEvent&) override { seen += "drag "; }
    void OnEndDrag(PointerEvent& e) override { seen += e.cancelled ? "end(cancelled) " : "end "; }
    std::string seen;
};

// A cancelled touch (focus lost, the screen gone) lets go of everything it held, clicks nothing
// and leaves the selection where the press put it.
TEST_F(Touch, ACancelledTouchLetsGoOfEveryControlClicksNothingAndKeepsTheSelection) {
    Screen::SetDpi(100);
    int clicks = 0;
    Button* play = MakeButton("Play", {300, 450, 200, 100}, &clicks);
    GameObject* pad = Element("Stick", {50, 50, 200, 200}, rig);
    auto* stick = pad->AddComponent<TouchJoystick>();
    GameObject* knob = Element("Knob", {75, 75, 50, 50}, pad);
    stick->handle = &RectTransform::Of(*knob);
    auto* look = Element("Look", {400, 0, 200, 400}, rig)->AddComponent<TouchLookArea>();
    look->sensitivity = 1;
    GameObject* jump = Element("Jump", {650, 50, 100, 100}, rig);
    auto* jumpButton = jump->AddComponent<TouchButton>();
    jumpButton->key = KeyCode::Space;
    jumpButton->SetEnabled(false);  // re-enable so the key takes effect
    jumpButton->SetEnabled(true);
    auto* dragged = Element("Dragged", {300, 300, 50, 50})->AddComponent<Recorder>();

    UISystem& ui = UISystem::Of(w);
    ui.TouchDown(1, {150, 150});  // the stick
    ui.TouchDown(2, {500, 200});  // the look area
    ui.TouchDown(3, {700, 100});  // jump
    ui.TouchDown(4, {320, 320});  // something being dragged
    ui.TouchDown(0, {400, 500});  // the button, pressed last: it is the selection
    w.Step();
    ui.TouchMove(1, {250, 150});
    ui.TouchMove(4, {330, 330});
    w.Step();
    ASSERT_EQ(ui.currentSelectedGameObject(), &play->gameObject());
    ASSERT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
    ASSERT_TRUE(Input::GetKey(KeyCode::Space));

    // The look area's last movement comes in the frame the touches are taken away.
    ui.TouchMove(2, {540, 200});
    for (int finger = 0; finger <= 4; ++finger) ui.Touch(finger, TouchPhase::Cancelled, {});
    w.Step();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(ui.currentSelectedGameObject(), &play->gameObject());
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
    EXPECT_EQ(RectTransform::Of(*knob).GetScreenRect().center(), (Vector2{150, 150}));
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), 0.0f);
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space)) << "a cancelled press is no release to act on";
    EXPECT_EQ(dragged->seen, "down begin drag end(cancelled) up(cancelled) ");
    EXPECT_FALSE(ui.IsPointerOverUI(0));

    // A cancel of a finger that is not down changes nothing; the next touches work as before.
    ui.TouchCancel(0);
    w.Step();
    ui.TouchDown(0, {400, 500});
    w.Step();
    ui.TouchUp(0);
    w.Step();
    EXPECT_EQ(clicks, 1);
    ui.TouchDown(3, {700, 100});
    w.Step();
    ui.TouchUp(3);
    w.Step();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
}

}  // namespace
