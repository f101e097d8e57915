#pragma once
// What the task list needs from the game that sits above the kit. The kit cannot name the
// game's classes, so the game fills these in (its session manager does it in Awake). The hooks
// belong to a world (TaskHooks::Of), so a second world, a test or a replay starts with none and
// never reaches another world's game. A hook that is empty makes its step a no-op, so the kit
// runs on its own in tests.
//
// Hooks are called on the main thread, at the moment the task rule runs; they should look the
// game's singletons up when called (not capture pointers), since scenes come and go.
#include <functional>

#include "engine/core/world.h"

namespace engine {
class Button;
}

namespace Corvale {

struct TaskHooks {
    // The hooks of this world (empty until the game fills them in).
    static TaskHooks& Of(engine::World& world) { return world.State<TaskHooks>(); }

    // A task whose objective is "ServeCoffeeToPassengers" was assigned (also when its row already
    // existed): the game shows its drinks cart and puts the flight in flight. The task manager
    // writes its "coffes " line after calling this.
    std::function<void()> onCoffeeServiceAssigned;

    // The game session's take-off button, made usable once the door task (12) is done.
    // Null (or an empty hook) means there is none.
    std::function<engine::Button*()> takeOffButton;

    // A finished task paid its coins (an amount above 0) through the profile, just now.
    std::function<void(int amount)> onTaskPaid;
};

}  // namespace Corvale
