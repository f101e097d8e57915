/*
 * Turns pointer events into virtual axis and button values that the world's input system holds.
 * OnEnable creates and registers a control's axes or button, and OnDisable zeroes or releases what
 * is held and takes them out again. The joystick writes its axes straight from drag events, while
 * the look area sums movement and writes once per Flush. Both follow a single pointer, with -2 for
 * none because -1 is the mouse; the button counts its pointers instead.
 */
#include "engine/ui/touch_controls.h"

#include "engine/input/input_system.h"
#include "engine/render/screen.h"
#include "engine/ui/ui_system.h"

namespace engine {

void detail::TouchAxisPair::Attach(World& world, const std::string& horizontalName, const std::string& verticalName) {
    InputSystem& in = InputSystem::Of(world);
    h_ = std::make_shared<VirtualAxis>(horizontalName);
    v_ = std::make_shared<VirtualAxis>(verticalName);
    in.Add(h_);
    in.Add(v_);
}

void detail::TouchAxisPair::Detach(World& world) {
    InputSystem& in = InputSystem::Of(world);
    if (h_) in.Remove(h_.get());
    if (v_) in.Remove(v_.get());
    h_.reset();
    v_.reset();
}

void detail::TouchAxisPair::Feed(Vector2 value) {
    if (h_) h_->Update(value.x);
    if (v_) v_->Update(value.y);
}

// ---- joystick ----

void TouchJoystick::Bind(Binder<TouchJoystick>& b) {
    b.Field("horizontalAxisName", &TouchJoystick::horizontalAxisName);
    b.Field("verticalAxisName", &TouchJoystick::verticalAxisName);
    b.Field("movementRange", &TouchJoystick::movementRange);
    b.Field("deadZone", &TouchJoystick::deadZone);
    b.Field("floating", &TouchJoystick::floating);
    b.Field("handle", &TouchJoystick::handle);
}

void TouchJoystick::OnEnable() { axes_.Attach(world(), horizontalAxisName, verticalAxisName); }

void TouchJoystick::OnDisable() {
    // Must come before Detach: once the axes are gone, Feed has nothing to write the zero to.
    SetStick({0, 0});
    // handleHome_ is recorded at a press, so the handle is put back only while one is held.
    if (RectTransform* hd = handle.get(); hd && pointer_ != -2) hd->anchoredPosition = handleHome_;
    pointer_ = -2;
    axes_.Detach(world());
}

void TouchJoystick::SetStick(Vector2 v) {
    value_ = v;
    axes_.Feed(v);
}

void TouchJoystick::OnPointerDown(PointerEvent& e) {
    if (pointer_ != -2) return;  // one finger steers
    pointer_ = e.pointerId;
    Rect r = RectTransform::Of(gameObject()).GetScreenRect();
    center_ = floating ? e.position : r.center();
    if (RectTransform* hd = handle.get()) {
        // Two forms of the rest position: the anchored one restores the handle on release, the
        // screen one is the base it is moved from during a drag.
        handleHome_ = hd->anchoredPosition;
        Vector3 p = hd->position();
        handleHomeScreen_ = {p.x, p.y};
    }
    // Handled as a drag at once, so pressing a fixed joystick off its centre steers without any
    // movement.
    OnDrag(e);
}

void TouchJoystick::OnDrag(PointerEvent& e) {
    if (e.pointerId != pointer_) return;
    float range = movementRange;
    if (range <= 0) range = RectTransform::Of(gameObject()).GetScreenRect().width * 0.5f;
    if (range <= 0) range = 1;
    Vector2 d = e.position - center_;
    float m = d.Magnitude();
    // Clamps the length, not each axis. With range 50, an offset of (60, 80) is 100 long and
    // becomes (30, 40), so the axes read (0.6, 0.8).
    if (m > range) d = d * (range / m);
    Vector2 v = d / range;
    // Only the axes go to zero in the dead zone; the handle below still follows d.
    if (v.Magnitude() < deadZone) v = {0, 0};
    SetStick(v);
    if (RectTransform* hd = handle.get()) {
        Vector2 at = (floating ? center_ : handleHomeScreen_) + d;
        hd->SetPosition({at.x, at.y, 0});
    }
}

void TouchJoystick::OnPointerUp(PointerEvent& e) {
    if (e.pointerId != pointer_) return;
    pointer_ = -2;
    SetStick({0, 0});
    if (RectTransform* hd = handle.get()) hd->anchoredPosition = handleHome_;
}

// ---- look area ----

void TouchLookArea::Bind(Binder<TouchLookArea>& b) {
    b.Field("horizontalAxisName", &TouchLookArea::horizontalAxisName);
    b.Field("verticalAxisName", &TouchLookArea::verticalAxisName);
    b.Field("sensitivity", &TouchLookArea::sensitivity);
    b.Field("acceptMouse", &TouchLookArea::acceptMouse);
}

void TouchLookArea::OnEnable() {
    axes_.Attach(world(), horizontalAxisName, verticalAxisName);
    UISystem::Of(world()).Add(this);
}

void TouchLookArea::OnDisable() {
    UISystem::Of(world()).Remove(this);
    axes_.Detach(world());
    pending_ = value_ = {0, 0};
    activePointer_ = -2;
}

void TouchLookArea::OnPointerDown(PointerEvent& e) {
    if (activePointer_ != -2) return;
    if (e.pointerId == -1 && !acceptMouse) return;
    activePointer_ = e.pointerId;
}

void TouchLookArea::OnDrag(PointerEvent& e) {
    // Added up, since several drags can arrive before one Flush.
    if (e.pointerId == activePointer_) pending_ += e.delta;
}

void TouchLookArea::OnPointerUp(PointerEvent& e) {
    if (e.pointerId != activePointer_) return;
    activePointer_ = -2;
    // A cancelled drag turns the view no further, not even by this frame's last movement.
    if (e.cancelled) pending_ = {0, 0};
}

void TouchLookArea::Flush() {
    // The fallback also keeps the division below from meeting zero. At 192 dpi and sensitivity
    // 0.25, 96 pixels feed 0.125.
    float dpi = Screen::dpi() > 0 ? Screen::dpi() : 96.0f;
    value_ = pending_ * (sensitivity / dpi);
    pending_ = {0, 0};
    axes_.Feed(value_);
}

// ---- button ----

void TouchButton::Bind(Binder<TouchButton>& b) {
    b.Field("buttonName", &TouchButton::buttonName);
    b.Field("key", &TouchButton::key);
}

void TouchButton::OnEnable() {
    button_ = std::make_shared<VirtualButton>(buttonName, key);
    InputSystem::Of(world()).Add(button_);
    presses_ = 0;
}

void TouchButton::OnDisable() {
    if (button_) {
        // A button still held is released here, because OnPointerUp does nothing once button_ is
        // reset.
        if (button_->GetButton()) button_->Released();
        InputSystem::Of(world()).Remove(button_.get());
    }
    button_.reset();
    presses_ = 0;
}

void TouchButton::OnPointerDown(PointerEvent&) {
    // Several fingers may hold the button: the first press and the last release are the ones
    // passed on.
    if (presses_++ == 0 && button_) button_->Pressed();
}

void TouchButton::OnPointerUp(PointerEvent& e) {
    // The test for a positive count ignores an up whose press came before the count was reset.
    if (presses_ > 0 && --presses_ == 0 && button_) {
        // A cancelled touch lets the button go without a release that something would act on.
        if (e.cancelled)
            button_->Cancel();
        else
            button_->Released();
    }
}

}  // namespace engine
