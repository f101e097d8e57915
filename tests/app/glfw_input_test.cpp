#include "app/desktop/glfw_input.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

namespace {

using engine::InputEventType;
using engine::KeyCode;

TEST(GlfwInput, GameKeysMapAndOthersAreIgnored) {
    const std::pair<int, KeyCode> cases[] = {
        {GLFW_KEY_W, KeyCode::W},           {GLFW_KEY_A, KeyCode::A},
        {GLFW_KEY_Z, KeyCode::Z},           {GLFW_KEY_0, KeyCode::Alpha0},
        {GLFW_KEY_9, KeyCode::Alpha9},      {GLFW_KEY_UP, KeyCode::UpArrow},
        {GLFW_KEY_LEFT, KeyCode::LeftArrow}, {GLFW_KEY_LEFT_SHIFT, KeyCode::LeftShift},
        {GLFW_KEY_SPACE, KeyCode::Space},   {GLFW_KEY_TAB, KeyCode::Tab},
        {GLFW_KEY_ESCAPE, KeyCode::Escape}, {GLFW_KEY_KP_ENTER, KeyCode::Return},
        {GLFW_KEY_F11, KeyCode::F11},       {GLFW_KEY_F12, KeyCode::F12},
        {GLFW_KEY_CAPS_LOCK, KeyCode::None}, {GLFW_KEY_UNKNOWN, KeyCode::None},
    };
    for (auto [glfw, key] : cases) EXPECT_EQ(desktop::KeyFromGlfw(glfw), key) << glfw;
}

// Window coordinates (y down, in screen units) become framebuffer pixels with y up; while the
// pointer is locked only moves are reported, and the first sample after a lock is not a move.
TEST(GlfwInput, PointerEventsFollowTheLockAndTheScale) {
    desktop::GlfwInput in(nullptr);
    in.SetPixelScale(2, 2);
    in.SetFramebufferHeight(720);
    in.OnCursor(10, 20);
    in.OnKey(GLFW_KEY_E, GLFW_PRESS);
    in.OnKey(GLFW_KEY_E, GLFW_REPEAT);  // repeats are not presses
    in.OnMouseButton(GLFW_MOUSE_BUTTON_RIGHT, GLFW_RELEASE);
    in.OnScroll(-1);
    std::vector<engine::InputEvent> events;
    in.Poll(events);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].type, InputEventType::PointerPosition);
    EXPECT_EQ(events[0].value, (engine::Vector2{20, 680}));
    EXPECT_EQ(events[1].type, InputEventType::KeyDown);
    EXPECT_EQ(events[1].key, KeyCode::E);
    EXPECT_EQ(events[2].type, InputEventType::KeyUp);
    EXPECT_EQ(events[2].key, KeyCode::Mouse1);
    EXPECT_EQ(events[3].value.y, -1);

    in.ApplyCursor(engine::CursorLockMode::Locked, false);
    in.OnCursor(100, 100);  // where the lock put the cursor: no move yet
    in.OnCursor(103, 96);
    in.OnFocus(false);
    events.clear();
    in.Poll(events);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, InputEventType::PointerDelta);
    EXPECT_EQ(events[0].value, (engine::Vector2{6, 8}));  // y up
    EXPECT_EQ(events[1].type, InputEventType::FocusLost);
}

}  // namespace
