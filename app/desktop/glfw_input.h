#pragma once
// Keyboard, mouse, touch and window events of a GLFW window, turned into the engine's input
// events and the world's platform events. GLFW types stay in the .cpp.
//
// Touches come from the window's touch reader (OnTouch) and go, at the next Poll, to the touch
// sink (the interface) with the pointer copies the X server makes of them dropped from the
// mouse's events (touch_input.h). After a touch the pointer lock only hides the cursor: a lock
// that grabs the pointer would take the fingers' events from the reader. A mouse click brings
// the grabbing lock back.
#include <functional>
#include <vector>

#include "app/desktop/touch_input.h"
#include "engine/input/input_system.h"

struct GLFWwindow;

namespace desktop {

// The engine key a GLFW key stands for (KeyCode::None for keys the game does not use).
engine::KeyCode KeyFromGlfw(int glfwKey);

class GlfwInput : public engine::InputBackend {
public:
    explicit GlfwInput(GLFWwindow* window);

    void Poll(std::vector<engine::InputEvent>& out) override;
    void ApplyCursor(engine::CursorLockMode mode, bool visible) override;

    // Called by the window's callbacks.
    void OnKey(int glfwKey, int action);
    void OnMouseButton(int button, int action);
    void OnCursor(double x, double y);
    void OnScroll(double dy);
    void OnFocus(bool focused);  // losing focus cancels the fingers down

    // Called by the touch reader.
    void OnTouch(const TouchRecord& record) { touch_.Feed(record, touches_); }
    void OnTouchDeviceGone(int deviceId) { touch_.CancelDevice(deviceId, touches_); }
    // Where the fingers go at each Poll (none: they are dropped).
    void SetTouchSink(std::function<void(const Touch&)> sink) { touchSink_ = std::move(sink); }
    // A finger touched since the last mouse click (the pointer lock then does not grab).
    bool touchMode() const { return touchMode_; }

    // The window's drawable size over its size in screen coordinates (HiDPI).
    void SetPixelScale(float sx, float sy) {
        scaleX_ = sx, scaleY_ = sy;
        touch_.SetPixelScale(sx, sy);
    }
    void SetFramebufferHeight(int h) {
        fbHeight_ = h;
        touch_.SetFramebufferHeight(h);
    }

private:
    void SetCursorMode();

    GLFWwindow* window_;
    std::vector<engine::InputEvent> pending_;
    TouchTranslator touch_;
    std::vector<Touch> touches_;
    std::function<void(const Touch&)> touchSink_;
    bool touchMode_ = false;
    bool grabbing_ = false;
    bool visible_ = true;
    bool locked_ = false;
    bool haveLast_ = false;
    double lastX_ = 0, lastY_ = 0;
    float scaleX_ = 1, scaleY_ = 1;
    int fbHeight_ = 720;
};

}  // namespace desktop
