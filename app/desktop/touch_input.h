#pragma once
// Touches of a touch screen, turned into the fingers the interface follows. The window's touch
// reader (xi_touch_reader.cpp) hands over what the X server says, one record per event; this
// layer knows nothing of X:
//   - fingers get small, stable ids (the lowest free, from 0) for as long as they touch, so the
//     stick can follow one thumb while the other looks; at most kMaxFingers at once, the rest
//     are ignored until a finger lifts;
//   - positions are window coordinates (top left, screen units) scaled into the framebuffer's
//     pixels with y up, exactly as the mouse's;
//   - phases: Began, Moved (only when the finger moved), Ended, and Cancelled when the window
//     loses focus or the touch screen goes away (a cancelled finger clicks nothing);
//   - the pointer copies: the server also moves the mouse pointer with the first finger and
//     presses its left button. While any finger is down (and in the batch of events where one
//     came down) pointer moves and button presses are dropped, and a release is kept only when
//     its press was.
// Raw records (the touch screen's own events, which arrive even while another client holds the
// pointer) only count as fingers for that filter; they make no interface touches.
#include <cstdint>
#include <vector>

#include "engine/input/input_system.h"
#include "engine/input/touch_phase.h"
#include "engine/math/math.h"

namespace engine {
class UISystem;
}

namespace desktop {

struct TouchRecord {
    enum class Type { Begin, Update, End };
    Type type = Type::Begin;
    int deviceId = 0;      // the touch screen the touch came from
    uint32_t touchId = 0;  // the server's id of the touch, unique on its device while it lasts
    double x = 0, y = 0;   // window coordinates: from the top left, in screen units
    bool raw = false;      // the device's raw event: counts as a finger, makes no touch
};

using engine::TouchPhase;

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    engine::Vector2 position{};  // pixels, origin bottom left, y up

    bool operator==(const Touch&) const = default;
};

class TouchTranslator {
public:
    static constexpr int kMaxFingers = 10;

    // The window's drawable size over its size in screen coordinates, and the drawable's height.
    void SetPixelScale(float sx, float sy) { scaleX_ = sx, scaleY_ = sy; }
    void SetFramebufferHeight(int h) { fbHeight_ = h; }

    // One record from the reader; appends what it means for the fingers.
    void Feed(const TouchRecord& record, std::vector<Touch>& out);
    // Every finger down is cancelled (the window lost focus).
    void CancelAll(std::vector<Touch>& out);
    // The fingers of one touch screen are cancelled (it was unplugged or switched off).
    void CancelDevice(int deviceId, std::vector<Touch>& out);

    int fingersDown() const;       // interface touches held now
    bool anyFingerDown() const;    // touches or raw touches held now
    // Whether a finger was down at some time since the last DropPointerCopies.
    bool touchedThisBatch() const { return touchedThisBatch_ || anyFingerDown(); }

    // Removes the server's pointer copies of touches from the window's events since the last
    // call (in the order they came), and starts the next batch.
    void DropPointerCopies(std::vector<engine::InputEvent>& events);

private:
    struct Finger {
        bool down = false;
        int deviceId = 0;
        uint32_t touchId = 0;
        engine::Vector2 position{};
    };
    struct RawTouch {
        int deviceId;
        uint32_t touchId;
    };
    engine::Vector2 ToPixels(double x, double y) const;
    int FindFinger(int deviceId, uint32_t touchId) const;
    void FeedRaw(const TouchRecord& record);

    Finger fingers_[kMaxFingers];
    std::vector<RawTouch> raw_;
    bool touchedThisBatch_ = false;
    bool swallowed_[3] = {};  // a dropped press of Mouse0..2 whose release is dropped too
    float scaleX_ = 1, scaleY_ = 1;
    int fbHeight_ = 720;
};

// Hands a finger to the interface, where the on-screen stick, look area and buttons take it
// as they take the mouse.
void ApplyTouch(engine::UISystem& ui, const Touch& touch);

}  // namespace desktop
