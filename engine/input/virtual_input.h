#pragma once
// Virtual controls: what the on-screen joystick, look area and buttons write into, so game code
// reads touches through the same axes and keys as the keyboard and mouse.
//
//   auto stick = std::make_shared<engine::VirtualAxis>("Horizontal");
//   engine::InputSystem::Of(world).Add(stick);        // the system keeps a weak pointer
//   stick->Update(0.5f);                                // Input::GetAxis("Horizontal") += 0.5
//
//   auto jump = std::make_shared<engine::VirtualButton>("Jump", engine::KeyCode::Space);
//   engine::InputSystem::Of(world).Add(jump);
//   jump->Pressed();  ...  jump->Released();            // Input::GetKey*(KeyCode::Space) see it
//
// A control counts while it is registered, alive (its owner holds the shared_ptr) and the touch
// rig is switched on (InputSystem::SetTouchRigEnabled). Dropping the last shared_ptr removes it.
#include <string>

#include "engine/input/key_code.h"

namespace engine {

class World;

// A named axis value. Several virtual axes of one name add up, and add to the keyboard's value
// of that axis; "Horizontal" and "Vertical" totals are clamped to -1..1, "Mouse X", "Mouse Y"
// and "Mouse ScrollWheel" are not clamped.
class VirtualAxis {
public:
    explicit VirtualAxis(std::string name) : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }
    void Update(float value) { value_ = value; }
    float GetValue() const { return value_; }

private:
    std::string name_;
    float value_ = 0;
};

// A named button, optionally standing for a key code (jump -> Space, sprint -> LeftShift, the
// interact key, Escape, Tab, Mouse0...).
//
// Frame rules (F = World::time().frameCount when the call is made; the count goes up in each
// frame's time step, right after input is read):
//   Pressed()      does nothing while already pressed; otherwise marks pressed and records F.
//   Released()     marks released and records F (also when it was not pressed).
//   Cancel()       marks released without recording F: a press that was taken away (its touch
//                  cancelled) lets go, yet reads as no "up", so nothing acts on the release.
//   GetButton()    true while pressed.
//   GetButtonDown  true only while frameCount == press frame + 1: a press made during frame F
//                  (a touch handler in Update, a test between steps) reads as "down" in the whole
//                  of frame F + 1 and in no other frame. A press made while the next frame reads
//                  its input (a system's BeginFrame) is thus seen as "down" in that very frame.
//   GetButtonUp    likewise for the release frame.
// Both recorded frames start at -1 (never), so a new button is never down or up.
class VirtualButton {
public:
    explicit VirtualButton(std::string name, KeyCode key = KeyCode::None) : name_(std::move(name)), key_(key) {}
    const std::string& Name() const { return name_; }
    KeyCode key() const { return key_; }

    void Pressed();
    void Released();
    void Cancel() { pressed_ = false; }
    bool GetButton() const { return pressed_; }
    bool GetButtonDown() const;
    bool GetButtonUp() const;

    long long lastPressedFrame() const { return pressedFrame_; }
    long long lastReleasedFrame() const { return releasedFrame_; }

private:
    friend class InputSystem;
    long long Frame() const;
    std::string name_;
    KeyCode key_;  // None when the button stands for no key
    World* world_ = nullptr;  // set when registered; else the current world's clock is used
    bool pressed_ = false;
    long long pressedFrame_ = -1;
    long long releasedFrame_ = -1;
};

}  // namespace engine
