#pragma once
// What the headless runner tells about a gameplay scene as it runs: boarding progress whenever a
// passenger sits down, what the player aims at, each task finished, and a closing line with the
// flight, its state, the cabin and the money.
// The flight manager logs its own state changes. Only reads the game; changes nothing.
#include <string>
#include <vector>

namespace engine {
class World;
}

class GameplayReport {
public:
    // Called after every frame; logs when the boarding counters, the player's aim or the
    // finished tasks have moved.
    void AfterFrame(const engine::World& world);
    // The closing line; empty when the scene has no flight manager (not a gameplay scene).
    std::string Summary(const engine::World& world) const;

private:
    void ReportPlayer(const engine::World& world);
    int lastSeated_ = -1;
    int lastTotal_ = -1;
    std::string lastAim_;
    std::vector<int> done_;
};
