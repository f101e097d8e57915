/*
 * Turns a key code into display text, by table for letters, digits and function keys and by switch
 * for the rest.
 */
#include "engine/input/key_code.h"

namespace engine {

// Returns string literals, so callers may keep the pointer and must not free it.
const char* KeyName(KeyCode key) {
    static const char* const letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                          "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    static const char* const digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    static const char* const functions[] = {"F1", "F2", "F3", "F4", "F5", "F6",
                                            "F7", "F8", "F9", "F10", "F11", "F12"};
    int k = static_cast<int>(key);
    // Each range check guards its table index and relies on the enumerators running in table order
    // without gaps: E is 5 and A is 1, so letters[4] gives "E".
    if (key >= KeyCode::A && key <= KeyCode::Z) return letters[k - static_cast<int>(KeyCode::A)];
    if (key >= KeyCode::Alpha0 && key <= KeyCode::Alpha9) return digits[k - static_cast<int>(KeyCode::Alpha0)];
    if (key >= KeyCode::F1 && key <= KeyCode::F12) return functions[k - static_cast<int>(KeyCode::F1)];
    // Some labels differ from the enumerator names that scene fields use, such as "Left Shift" for
    // LeftShift.
    switch (key) {
        case KeyCode::Space: return "Space";
        case KeyCode::Return: return "Return";
        case KeyCode::Escape: return "Escape";
        case KeyCode::Tab: return "Tab";
        case KeyCode::Backspace: return "Backspace";
        case KeyCode::Delete: return "Delete";
        case KeyCode::LeftShift: return "Left Shift";
        case KeyCode::RightShift: return "Right Shift";
        case KeyCode::LeftControl: return "Left Ctrl";
        case KeyCode::RightControl: return "Right Ctrl";
        case KeyCode::LeftAlt: return "Left Alt";
        case KeyCode::RightAlt: return "Right Alt";
        case KeyCode::UpArrow: return "Up Arrow";
        case KeyCode::DownArrow: return "Down Arrow";
        case KeyCode::LeftArrow: return "Left Arrow";
        case KeyCode::RightArrow: return "Right Arrow";
        case KeyCode::Mouse0: return "Left Mouse";
        case KeyCode::Mouse1: return "Right Mouse";
        case KeyCode::Mouse2: return "Middle Mouse";
        // Catches KeyCode::None and values outside the enum, so the result is never null.
        default: return "None";
    }
}

}  // namespace engine
