#pragma once
// What the headless runner tells about a gameplay scene as it runs: boarding progress whenever a
// passenger sits down, and a closing line with the flight, its state, the cabin and the money.
// The flight manager logs its own state changes. Only reads the game; changes nothing.
#include <string>

namespace engine {
class World;
}

class GameplayReport {
public:
    // Called after every frame; logs when the boarding counters have moved.
    void AfterFrame(const engine::World& world);
    // The closing line; empty when the scene has no flight manager (not a gameplay scene).
    std::string Summary(const engine::World& world) const;

private:
    int lastSeated_ = -1;
    int lastTotal_ = -1;
};
