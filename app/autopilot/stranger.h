#pragma once
// The stranger: a player who has never seen the game and goes by what the screen shows. Every
// frame it reads the interface through ScreenReader (the task card, the task arrow, the prompt
// under the crosshair, the buttons' labels) and feels only what a player feels of their own
// body: how far it moved when it pushed the stick, and how far its head is turned and tilted.
// It never looks up scene objects, the task list's records or world positions, and plans no
// route: it turns toward the arrow and walks, backs off and turns when it is held up, looks
// round when nothing guides it, and acts when the prompt names what the card asks for (the
// words of the prompt found on the card). E is tapped, or held while the prompt says "Hold E";
// a key in the prompt's first bracket ("[3] ...") or a tool the card names is taken up first.
// Dialogs are answered, buttons the card names are pressed, and the menu's and the level
// panels' buttons (PLAY, NEXT) take it on.
//
// A card it cannot finish within four game minutes ends the run: failure() names the card and
// what the screen showed.
#include <cstdint>
#include <random>
#include <map>
#include <string>

#include "app/autopilot/frame_input.h"
#include "app/autopilot/screen_reader.h"

namespace engine {
class World;
}

namespace autopilot {

class Stranger {
public:
    explicit Stranger(uint64_t seed);

    FrameInput Next(engine::World& world);
    const std::string& failure() const { return failure_; }

    // How well a prompt answers a card: 2 when every word of the prompt (past its key bracket)
    // is on the card and one of them in what the card asks for (its heading, or its text before
    // a word of place such as "at", "from", "into"); 1 when every word is on the card but only
    // where it says where; 0 otherwise.
    static int Match(const std::string& prompt, const TaskCard& card);

private:
    enum class Mode { Idle, Wait, Touch, Tap, Hold, Glance, Backoff };

    // What the player feels of their own body this frame.
    struct Body {
        float moved = 0;  // metres since the last frame
        float stepX = 0, stepZ = 0;  // and which way (only to tell progress from jostling)
        float yaw = 0, pitch = 0;     // degrees; pitch above 0 looks down
        float yawSpeed = 250, pitchSpeed = 150;  // degrees a full push of the look axes turns
        bool present = false;
    };
    Body Feel() const;

    void Say(const std::string& line);
    void Look(FrameInput& in, const Body& body, float yawDegrees, float pitchDegrees, float maxRate) const;
    void Explore(const ScreenView& screen, const Body& body, FrameInput& in);
    // The stick pushed along heading_ whichever way the head is turned.
    void Walk(FrameInput& in, const Body& body, float push) const;
    void StartTouch(engine::Vector2 at, const std::string& what);
    void StartKey(engine::KeyCode key, bool hold, const std::string& what);
    // After an action on the prompt: what changed on the screen.
    void Judge(const ScreenView& screen);
    bool ToolFor(const ScreenView& screen, engine::KeyCode& key) const;
    float Uniform(float lo, float hi);

    Mode mode_ = Mode::Idle;
    int frames_ = 0;  // in the current mode
    int wait_ = 0;
    engine::Vector2 touchAt_{};
    engine::KeyCode key_ = engine::KeyCode::E;
    std::string what_;
    std::string failure_;

    std::string cardSeen_;        // the card as last read
    double cardSince_ = 0;        // game time it appeared
    double now_ = 0;
    int cardFrames_ = 0;          // frames with this card
    std::string promptBefore_;    // the prompt when the action started
    std::string cardBefore_;      // and the card
    bool acted_ = false;          // an action on the prompt: judge it when it is over
    float glanceYaw_ = 0;         // the head's turn when the glance after a tap began
    int sameName_ = 0;            // glance frames that still named what was tapped
    std::map<std::string, int> tries_;  // actions on each prompt for this card that changed nothing
    std::map<std::string, double> uselessUntil_;  // prompts left alone until then
    engine::KeyCode tool_ = engine::KeyCode::Alpha1;  // the tool last taken up
    bool carrying_ = false;       // what it picked up stays named under the crosshair
    std::string carried_;
    int otherPrompt_ = 0;         // frames the prompt has named something else while carrying
    engine::Vector3 lastFeet_{};  // only to feel how far it moved
    bool felt_ = false;

    // Walking and looking.
    float pushed_ = 0;            // forward push over the last check
    float sumX_ = 0, sumZ_ = 0;
    int checkFrames_ = 0;
    float backoffSide_ = 1;
    float heading_ = 0;           // the way it walks, by the feel of its head's turn (degrees)
    bool headed_ = false;
    float sweepPhase_ = 0;        // the head's up-and-down sweep while walking
    float sidePhase_ = 0;         // and its side-to-side glance
    bool aimedAhead_ = false;     // the crosshair on the arrow's target this frame
    bool farAhead_ = false;       // and that a long way off, straight ahead
    bool running_ = false;        // the run key is held
    bool blocked_ = false;        // pushed on and barely moved
    bool throwNow_ = false;       // carrying, and close over where the arrow points
    float detour_ = 0;            // degrees off the target's way while going round
    int detourFrames_ = 0;
    int detours_ = 0;             // tried since it last got on
    int probeFrames_ = 0;         // looking over the spot under the arrow's tip
    bool probed_ = false;         // done so since it last got on
    bool steppingBack_ = false;   // backing off what is too close to look at
    bool waited_ = false;         // for someone in the way, since it last got on
    int waitFrames_ = 0;
    double lastScan_ = -1e9;      // the last look round at a place the card names
    double searchUntil_ = -1;     // till then it searches about, not minding the arrow
    double lastArrow_ = -1e9;     // game time the arrow was last seen
    float commitDir_ = 1;         // the way it keeps turning toward an arrow on the edge
    int commitFrames_ = 0;
    int settle_ = 0;              // frames the matching prompt has held still under the crosshair
    int lookBack_ = 0;            // frames left turning back onto a prompt that slipped away
    float lastLookX_ = 0, lastLookY_ = 0;
    int scanFrames_ = 0;          // looking round on the spot
    double noCardSince_ = -1;
    double lastButton_ = -1e9;
    bool trace_ = false;          // TTU_STRANGER_TRACE set: logs what it sees twice a second
    std::mt19937_64 rng_;
};

}  // namespace autopilot
