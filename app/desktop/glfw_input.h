#pragma once
// Keyboard, mouse and window events of a GLFW window, turned into the engine's input events
// and the world's platform events. GLFW types stay in the .cpp.
#include <functional>
#include <vector>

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
    void OnFocus(bool focused);

    // The window's drawable size over its size in screen coordinates (HiDPI).
    void SetPixelScale(float sx, float sy) { scaleX_ = sx, scaleY_ = sy; }
    void SetFramebufferHeight(int h) { fbHeight_ = h; }

private:
    GLFWwindow* window_;
    std::vector<engine::InputEvent> pending_;
    bool locked_ = false;
    bool haveLast_ = false;
    double lastX_ = 0, lastY_ = 0;
    float scaleX_ = 1, scaleY_ = 1;
    int fbHeight_ = 720;
};

}  // namespace desktop
