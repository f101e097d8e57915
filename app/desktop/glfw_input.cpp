/*
 * Callbacks for keys, buttons, the cursor, scrolling and focus queue engine events in pending_,
 * and Poll hands them over in the order they came. Finger data gathers apart in touches_ and
 * leaves through the touch sink in the same Poll. Touches and clicks in a batch settle the touch
 * mode, which together with the lock decides how the window treats the cursor. The handlers share
 * haveLast_, cleared when the pointer may jump, so that the next locked move sets a base instead
 * of sending a false delta.
 */
#include "app/desktop/glfw_input.h"

#include <GLFW/glfw3.h>

namespace desktop {

using engine::InputEvent;
using engine::InputEventType;
using engine::KeyCode;

KeyCode KeyFromGlfw(int k) {
    // Letters, digits and function keys map by offset, so KeyCode must keep each run unbroken and
    // in GLFW's order: GLFW_KEY_C lies 2 past GLFW_KEY_A and gives the key 2 past KeyCode::A.
    if (k >= GLFW_KEY_A && k <= GLFW_KEY_Z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - GLFW_KEY_A));
    if (k >= GLFW_KEY_0 && k <= GLFW_KEY_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - GLFW_KEY_0));
    if (k >= GLFW_KEY_F1 && k <= GLFW_KEY_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - GLFW_KEY_F1));
    switch (k) {
        case GLFW_KEY_SPACE: return KeyCode::Space;
        case GLFW_KEY_ENTER: case GLFW_KEY_KP_ENTER: return KeyCode::Return;
        case GLFW_KEY_ESCAPE: return KeyCode::Escape;
        case GLFW_KEY_TAB: return KeyCode::Tab;
        case GLFW_KEY_BACKSPACE: return KeyCode::Backspace;
        case GLFW_KEY_DELETE: return KeyCode::Delete;
        case GLFW_KEY_LEFT_SHIFT: return KeyCode::LeftShift;
        case GLFW_KEY_RIGHT_SHIFT: return KeyCode::RightShift;
        case GLFW_KEY_LEFT_CONTROL: return KeyCode::LeftControl;
        case GLFW_KEY_RIGHT_CONTROL: return KeyCode::RightControl;
        case GLFW_KEY_LEFT_ALT: return KeyCode::LeftAlt;
        case GLFW_KEY_RIGHT_ALT: return KeyCode::RightAlt;
        case GLFW_KEY_UP: return KeyCode::UpArrow;
        case GLFW_KEY_DOWN: return KeyCode::DownArrow;
        case GLFW_KEY_LEFT: return KeyCode::LeftArrow;
        case GLFW_KEY_RIGHT: return KeyCode::RightArrow;
        default: return KeyCode::None;
    }
}

GlfwInput::GlfwInput(GLFWwindow* window) : window_(window) {}

void GlfwInput::Poll(std::vector<InputEvent>& out) {
    bool mode = touchMode_;
    if (touch_.touchedThisBatch()) mode = true;
    // Copies go before the search for clicks, or a finger's own copied press would end touch mode.
    // A real click left in the same batch wins over the touch.
    touch_.DropPointerCopies(pending_);
    for (const InputEvent& e : pending_)
        if (e.type == InputEventType::KeyDown && engine::MouseButtonIndex(e.key) >= 0) mode = false;
    if (mode != touchMode_) {
        touchMode_ = mode;
        SetCursorMode();
    }
    out.insert(out.end(), pending_.begin(), pending_.end());
    pending_.clear();
    // The swap empties touches_ before the sink runs, so a touch added during a sink call waits
    // for the next Poll and does not disturb this loop.
    std::vector<Touch> touches;
    touches.swap(touches_);
    if (touchSink_)
        for (const Touch& t : touches) touchSink_(t);
}

void GlfwInput::ApplyCursor(engine::CursorLockMode mode, bool visible) {
    const bool lock = mode == engine::CursorLockMode::Locked;
    if (lock != locked_) haveLast_ = false;  // the cursor jumps when the lock changes
    locked_ = lock;
    visible_ = visible;
    SetCursorMode();
}

void GlfwInput::SetCursorMode() {
    // A disabled cursor grabs the pointer, and a grab takes the touches from the touch reader.
    const bool grab = locked_ && !touchMode_;
    if (grab != grabbing_) haveLast_ = false;  // the cursor jumps when the grab changes
    grabbing_ = grab;
    // Without a window the lock and grab state is still kept; just the GLFW calls are skipped.
    if (!window_) return;
    glfwSetInputMode(window_, GLFW_CURSOR,
                     grab ? GLFW_CURSOR_DISABLED : (visible_ && !locked_ ? GLFW_CURSOR_NORMAL : GLFW_CURSOR_HIDDEN));
    if (glfwRawMouseMotionSupported()) glfwSetInputMode(window_, GLFW_RAW_MOUSE_MOTION, grab ? GLFW_TRUE : GLFW_FALSE);
}

void GlfwInput::OnKey(int glfwKey, int action) {
    // Repeats are dropped, so a held key gives one KeyDown and what remains below is a press or a
    // release.
    if (action == GLFW_REPEAT) return;
    const KeyCode k = KeyFromGlfw(glfwKey);
    if (k == KeyCode::None) return;
    pending_.push_back({action == GLFW_PRESS ? InputEventType::KeyDown : InputEventType::KeyUp, k, {}});
}

void GlfwInput::OnMouseButton(int button, int action) {
    const KeyCode k = engine::MouseButtonKey(button == GLFW_MOUSE_BUTTON_LEFT ? 0 : button == GLFW_MOUSE_BUTTON_RIGHT ? 1 : button == GLFW_MOUSE_BUTTON_MIDDLE ? 2 : -1);
    if (k == KeyCode::None) return;
    pending_.push_back({action == GLFW_PRESS ? InputEventType::KeyDown : InputEventType::KeyUp, k, {}});
}

void GlfwInput::OnCursor(double x, double y) {
    // While a finger is down the pointer follows it: that is not the mouse moving.
    if (touch_.anyFingerDown()) {
        // The first move after the finger lifts must not be measured from where the mouse was
        // before the touch.
        haveLast_ = false;
        return;
    }
    // Window coordinates run down from the top; the engine's pixels run up from the bottom.
    const float px = static_cast<float>(x) * scaleX_;
    // With a framebuffer height of 1440 and a scale of 2, y = 100 becomes 1440 - 200 = 1240.
    const float py = static_cast<float>(fbHeight_) - static_cast<float>(y) * scaleY_;
    if (locked_) {
        if (haveLast_)
            pending_.push_back({InputEventType::PointerDelta, KeyCode::None,
                                {static_cast<float>(x - lastX_) * scaleX_, -static_cast<float>(y - lastY_) * scaleY_}});
    } else {
        pending_.push_back({InputEventType::PointerPosition, KeyCode::None, {px, py}});
    }
    // Kept in unscaled window coordinates, because the delta above applies the scale after
    // subtracting.
    lastX_ = x;
    lastY_ = y;
    haveLast_ = true;
}

void GlfwInput::OnScroll(double dy) {
    pending_.push_back({InputEventType::Scroll, KeyCode::None, {0, static_cast<float>(dy)}});
}

void GlfwInput::OnFocus(bool focused) {
    if (!focused) {
        pending_.push_back({InputEventType::FocusLost, KeyCode::None, {}});
        // The cancelled touches land in touches_ and reach the sink at the next Poll.
        touch_.CancelAll(touches_);
    }
    haveLast_ = false;
}

}  // namespace desktop
