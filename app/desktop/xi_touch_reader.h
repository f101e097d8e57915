#pragma once
// Reads a touch screen's touches for a GLFW window from the X Input extension (2.2), which
// GLFW does not: a second connection to the window's display listens for the touches on the
// window, and each frame's Poll hands them, without blocking, to the window's input. Touch
// screens plugged in or removed while the game runs are followed (a removed one's fingers are
// cancelled). Without the extension, or with no touch screen, one log line says so and the
// mouse plays the on-screen controls as before. X types stay in the .cpp.
#include <memory>

struct GLFWwindow;

namespace desktop {

class GlfwInput;

class XiTouchReader {
public:
    XiTouchReader();
    ~XiTouchReader();
    XiTouchReader(const XiTouchReader&) = delete;
    XiTouchReader& operator=(const XiTouchReader&) = delete;

    // Starts listening for the window's touches, handed to `input`. False (and logged why)
    // when this display gives none; Poll then does nothing.
    bool Start(GLFWwindow* window, GlfwInput& input);
    // Reads what arrived since the last call; never waits.
    void Poll();

    bool listening() const;
    int touchScreens() const;  // direct touch devices present now

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace desktop
