#pragma once
// The autopilot's dealings with ads, as a player's: a full-screen ad is closed through its own
// close control (a network's test creative has its X, the studio's own full-screen ad and
// app-open screen their close buttons),
// and once a run the level-complete panel's "Double your pay" is taken. It reads the screen and
// names the control to touch; the autopilot touches it.
#include <string>

namespace engine {
class Button;
class World;
}  // namespace engine

namespace autopilot {

class AdErrand {
public:
    enum class Step {
        None,   // nothing to do with ads: play on
        Wait,   // a full-screen ad is up whose close control cannot be touched yet
        Touch,  // touch button()
    };

    Step Next(engine::World& world);
    engine::Button* button() const { return button_; }
    const std::string& what() const { return what_; }
    bool offerTaken() const { return offerTaken_; }

private:
    engine::Button* button_ = nullptr;
    std::string what_;
    bool offerTaken_ = false;
};

}  // namespace autopilot
