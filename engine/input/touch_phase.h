#pragma once
// Where a finger on a touch screen is in its touch, as the platform reports it.

namespace engine {

// Cancelled: the touch ended without the player lifting the finger (the window lost focus, the
// screen went away, the system took the gesture). What it pressed lets go but is not clicked.
enum class TouchPhase { Began, Moved, Ended, Cancelled };

}  // namespace engine
