#pragma once
// Pointer events the interface system sends to elements. A component takes part by also
// deriving from PointerHandler and saying which events it wants; each event goes to the
// nearest handler that wants it, from the element under the pointer upwards.
#include <cstdint>

#include "engine/math/math.h"

namespace engine {

class GameObject;

struct PointerEvent {
    int pointerId = -1;             // -1: the mouse / primary pointer; touches count from 0
    Vector2 position{};             // screen pixels, y up
    Vector2 delta{};                // since the previous event of this press
    Vector2 pressPosition{};
    GameObject* pressedObject = nullptr;  // the element first hit by the press
    bool dragging = false;
    bool cancelled = false;         // Up / EndDrag of a cancelled touch: no click follows
    bool used = false;              // a handler may mark it
    Vector2 scrollDelta{};          // Scroll: this frame's wheel notches, y positive away from the user
};

class PointerHandler {
public:
    enum Events : uint32_t {
        Down = 1, Up = 2, Click = 4, BeginDrag = 8, Drag = 16, EndDrag = 32, Scroll = 64,
    };
    virtual ~PointerHandler() = default;
    // Which of the events above this handler takes.
    virtual uint32_t HandledEvents() const = 0;
    virtual void OnPointerDown(PointerEvent&) {}
    virtual void OnPointerUp(PointerEvent&) {}
    virtual void OnPointerClick(PointerEvent&) {}
    virtual void OnBeginDrag(PointerEvent&) {}
    virtual void OnDrag(PointerEvent&) {}
    virtual void OnEndDrag(PointerEvent&) {}
    virtual void OnScroll(PointerEvent&) {}
};

}  // namespace engine
