#pragma once
// What the task list needs from the game that sits above the kit. The kit cannot name the
// game's classes, so the game fills these in once at start-up (its session manager does it in
// Awake). A hook that is empty makes its step a no-op, so the kit runs on its own in tests.
//
// Hooks are called on the main thread, at the moment the task rule runs; they should look the
// game's singletons up when called (not capture pointers), since scenes come and go.
#include <functional>

namespace engine {
class Button;
}

namespace Corvale {

struct TaskHooks {
    // A task whose objective is "ServeCoffeeToPassengers" was assigned (also when its row already
    // existed): the game shows its drinks cart and puts the flight in flight. The task manager
    // writes its "coffes " line after calling this.
    static inline std::function<void()> onCoffeeServiceAssigned;

    // The game session's take-off button, made usable once the door task (12) is done.
    // Null (or an empty hook) means there is none.
    static inline std::function<engine::Button*()> takeOffButton;

    // Empties every hook (tests, and a game that shuts down).
    static void Clear() {
        onCoffeeServiceAssigned = nullptr;
        takeOffButton = nullptr;
    }
};

}  // namespace Corvale
