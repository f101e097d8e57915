#pragma once
// The on-screen touch controls. Each feeds the input system's virtual axes and buttons, so
// game code reads touches through the same axes and keys as the keyboard; the input module's
// TouchRig switch turns all of them off at once. Each needs a raycast-target graphic on its
// object (an image, or an invisible graphic) to be pressed.
#include <memory>
#include <string>

#include "engine/input/key_code.h"
#include "engine/input/virtual_input.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace detail {
// The horizontal and vertical virtual axes a touch control feeds while it is enabled.
class TouchAxisPair {
public:
    void Attach(World& world, const std::string& horizontalName, const std::string& verticalName);
    void Detach(World& world);
    void Feed(Vector2 value);  // no-op while detached

private:
    std::shared_ptr<VirtualAxis> h_, v_;
};
}  // namespace detail

// A joystick: pressing inside it and dragging moves its handle up to movementRange pixels
// from the centre (the press point when floating); the axes read the offset / movementRange,
// -1..1 each (a dead zone fraction reads 0). Releasing, or the touch being cancelled, recentres
// and zeroes the axes.
class TouchJoystick : public Component, public PointerHandler {
public:
    static void Bind(Binder<TouchJoystick>& b);

    std::string horizontalAxisName = "Horizontal";
    std::string verticalAxisName = "Vertical";
    float movementRange = 0;   // pixels; 0: half the joystick's width on screen
    float deadZone = 0;        // fraction of the range
    bool floating = false;     // centre at the press point instead of the rectangle's centre
    Ref<RectTransform> handle; // moved with the stick, if set

    Vector2 value() const { return value_; }

    uint32_t HandledEvents() const override { return Down | Up | BeginDrag | Drag | EndDrag; }
    void OnPointerDown(PointerEvent& e) override;
    void OnPointerUp(PointerEvent& e) override;
    void OnBeginDrag(PointerEvent&) override {}
    void OnDrag(PointerEvent& e) override;
    void OnEndDrag(PointerEvent&) override {}

    void OnEnable() override;
    void OnDisable() override;

private:
    void SetStick(Vector2 v);
    detail::TouchAxisPair axes_;
    Vector2 center_{};
    Vector2 value_{};
    Vector2 handleHome_{};        // the handle's anchoredPosition at rest
    Vector2 handleHomeScreen_{};  // and its screen point
    int pointer_ = -2;  // -2: not held
};

// A look area: while pressed, each frame's drag movement (in pixels) feeds "Mouse X" and
// "Mouse Y" as movement / dpi x sensitivity; frames without movement read 0. The mouse's
// own movement already feeds those axes, so by default only touches feed them. A cancelled
// touch drops the movement not yet fed.
class TouchLookArea : public Component, public PointerHandler {
public:
    static void Bind(Binder<TouchLookArea>& b);

    std::string horizontalAxisName = "Mouse X";
    std::string verticalAxisName = "Mouse Y";
    float sensitivity = 0.25f;
    bool acceptMouse = false;

    Vector2 value() const { return value_; }

    uint32_t HandledEvents() const override { return Down | Up | BeginDrag | Drag | EndDrag; }
    void OnPointerDown(PointerEvent& e) override;
    void OnPointerUp(PointerEvent& e) override;
    void OnBeginDrag(PointerEvent&) override {}
    void OnDrag(PointerEvent& e) override;
    void OnEndDrag(PointerEvent&) override {}

    // Called by the interface system after each frame's pointer events: moves this frame's
    // accumulated drag into the axes.
    void Flush();

    void OnEnable() override;
    void OnDisable() override;

private:
    detail::TouchAxisPair axes_;
    Vector2 pending_{};
    Vector2 value_{};
    int activePointer_ = -2;  // -2: not pressed
};

// A button: held while pressed, feeding a virtual button of buttonName that stands for key. A
// cancelled touch lets it go with no "up" (VirtualButton::Cancel), so no release acts.
class TouchButton : public Component, public PointerHandler {
public:
    static void Bind(Binder<TouchButton>& b);

    std::string buttonName = "Jump";
    KeyCode key = KeyCode::None;

    bool held() const { return button_ && button_->GetButton(); }

    uint32_t HandledEvents() const override { return Down | Up; }
    void OnPointerDown(PointerEvent& e) override;
    void OnPointerUp(PointerEvent& e) override;

    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<VirtualButton> button_;
    int presses_ = 0;
};

}  // namespace engine
