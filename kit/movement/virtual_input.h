#pragma once
// The kit's own words for a virtual control: a named axis value and a named button that knows
// the frames of its last press and release. The on-screen controls themselves feed the engine's
// input system (engine/input/virtual_input.h); these records are for code that keeps controls
// of its own.
//
// Frame rule: a press or release made during frame F reads as "down" / "up" during frame F + 1
// only (the frame count of the world's clock).
#include <string>

#include "engine/core/world.h"

namespace Corvale {

struct VirtualAxis {
    explicit VirtualAxis(std::string name) : Name(std::move(name)) {}
    std::string Name;
    float Value = 0;
};

struct VirtualButton {
    explicit VirtualButton(std::string name) : Name(std::move(name)) {}

    std::string Name;
    bool IsPressed = false;
    long long lastPressedFrame = -1;
    long long lastReleasedFrame = -1;

    void Press() {
        if (IsPressed) return;
        IsPressed = true;
        lastPressedFrame = engine::Time::frameCount();
    }
    void Release() {
        IsPressed = false;
        lastReleasedFrame = engine::Time::frameCount();
    }
    bool GetButton() const { return IsPressed; }
    bool GetButtonDown() const { return lastPressedFrame != -1 && lastPressedFrame == engine::Time::frameCount() - 1; }
    bool GetButtonUp() const { return lastReleasedFrame != -1 && lastReleasedFrame == engine::Time::frameCount() - 1; }
};

}  // namespace Corvale
