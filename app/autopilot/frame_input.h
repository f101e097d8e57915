#pragma once
// One frame of player input as the autopilot gives it and a recording holds it: the movement and
// look axes, keys going down and up, and touches on the screen. Applied to a world before its
// next step, through the input and interface systems only.
//
// A recording is a text file a person can read and edit:
//   ttu-input 1
//   seed 12345
//   scene Splash
//   frames 3
//   0 0 0 0
//   1 0 0.04 0 +E
//   0 0 0 0 -E t0@640,60 u0
// Each frame line is Horizontal Vertical "Mouse X" "Mouse Y", then any number of events: +KEY
// (down), -KEY (up), tID@X,Y (touch down at pixel X,Y, origin bottom left), uID (touch up).
// Keys are written by their code name ("E", "Alpha4", "Mouse0").
#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/key_code.h"
#include "engine/math/math.h"

namespace engine {
class World;
}

namespace autopilot {

struct FrameInput {
    struct Event {
        enum class Kind { KeyDown, KeyUp, TouchDown, TouchUp };
        Kind kind = Kind::KeyDown;
        engine::KeyCode key = engine::KeyCode::None;
        int touch = 0;
        engine::Vector2 point{};
        bool operator==(const Event&) const = default;
    };
    float horizontal = 0, vertical = 0, lookX = 0, lookY = 0;
    std::vector<Event> events;

    void KeyDown(engine::KeyCode k) { events.push_back({Event::Kind::KeyDown, k, 0, {}}); }
    void KeyUp(engine::KeyCode k) { events.push_back({Event::Kind::KeyUp, k, 0, {}}); }
    void TouchDown(int id, engine::Vector2 p) { events.push_back({Event::Kind::TouchDown, engine::KeyCode::None, id, p}); }
    void TouchUp(int id) { events.push_back({Event::Kind::TouchUp, engine::KeyCode::None, id, {}}); }

    // Hands this frame to the world's input system (axes held, events queued) and interface.
    void Apply(engine::World& world) const;
    bool operator==(const FrameInput&) const = default;
};

struct Recording {
    uint64_t seed = 0;
    std::string scene = "Splash";
    std::vector<FrameInput> frames;

    std::string Write() const;
    bool WriteFile(const std::string& path, std::string& error) const;
    // Reads a recording; on a fault, false with the line and what was wrong in `error`.
    static bool Parse(const std::string& text, Recording& out, std::string& error);
    static bool ReadFile(const std::string& path, Recording& out, std::string& error);
};

}  // namespace autopilot
