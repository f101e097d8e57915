#pragma once
// Key codes for keyboard keys and pointer buttons, and the text shown for each key.
//
// Scene fields of this type are written as the enumerator's name ("E", "LeftShift", "Space").
// KeyName gives the text players read ("E", "Left Shift", "Space").
#include <optional>
#include <string>

#include "engine/core/registry.h"

namespace engine {

enum class KeyCode {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Tab, Backspace, Delete,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Mouse0, Mouse1, Mouse2,  // primary (left), secondary (right), middle pointer button
};

inline constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Mouse2) + 1;

// The text of a key as players read it: "A", "1", "Space", "Left Shift", "Escape", "Tab",
// "Return", "Up Arrow", "Left Mouse"... "None" for KeyCode::None.
const char* KeyName(KeyCode key);

// The pointer button a key code stands for (0, 1, 2), or -1 for keyboard keys.
inline int MouseButtonIndex(KeyCode key) {
    int i = static_cast<int>(key) - static_cast<int>(KeyCode::Mouse0);
    return (i >= 0 && i < 3) ? i : -1;
}
inline KeyCode MouseButtonKey(int button) {
    return (button >= 0 && button < 3) ? static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button)
                                       : KeyCode::None;
}

}  // namespace engine

TTU_ENUM_NAMES(engine::KeyCode, "None",
               "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S",
               "T", "U", "V", "W", "X", "Y", "Z",
               "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
               "Space", "Return", "Escape", "Tab", "Backspace", "Delete",
               "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
               "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
               "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
               "Mouse0", "Mouse1", "Mouse2");
