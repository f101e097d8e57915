#pragma once
// The names the player's controls use, shared by the movement, the look camera, the player
// interaction and the on-screen controls (PlayerControls builds those). Every on-screen button
// stands for a key code, so code reads a key and gets the keyboard and the touch button alike.
#include "engine/input/key_code.h"

namespace Corvale::PlayerInput {

inline constexpr const char* MoveX = "Horizontal";  // joystick / A D
inline constexpr const char* MoveY = "Vertical";    // joystick / W S
inline constexpr const char* LookX = "Mouse X";     // look area / mouse
inline constexpr const char* LookY = "Mouse Y";

// On-screen button names and the keys they stand for.
inline constexpr const char* JumpButton = "Jump";
inline constexpr engine::KeyCode JumpKey = engine::KeyCode::Space;  // acted on when released
inline constexpr const char* SprintButton = "Sprint";
inline constexpr engine::KeyCode SprintKey = engine::KeyCode::LeftShift;  // held
// The interact button stands for AdvancedGameManager::InteractingKey (E unless the scene says
// otherwise); without a profile it stands for DefaultInteractKey.
inline constexpr const char* InteractButton = "Interact";
inline constexpr engine::KeyCode DefaultInteractKey = engine::KeyCode::E;

}  // namespace Corvale::PlayerInput
