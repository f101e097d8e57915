/*
 * Follows fingers in a fixed table whose slot index is the finger id the interface sees. Feed
 * turns window records into touches, while raw records go to a separate list and produce none.
 * Both kinds mark the current batch as touched, and DropPointerCopies uses that mark to decide
 * which pointer events to remove. A batch's records must therefore be fed before its events are
 * filtered, because filtering also starts the next batch.
 */
#include "app/desktop/touch_input.h"

#include <algorithm>

#include "engine/ui/ui_system.h"

namespace desktop {

// Scales first, then flips y: with scale 2 and a framebuffer 1440 high, (100, 50) becomes (200,
// 1340).
engine::Vector2 TouchTranslator::ToPixels(double x, double y) const {
    return {static_cast<float>(x) * scaleX_, static_cast<float>(fbHeight_) - static_cast<float>(y) * scaleY_};
}

// A lifted finger's slot keeps its old ids, so `down` has to be tested along with them.
int TouchTranslator::FindFinger(int deviceId, uint32_t touchId) const {
    for (int i = 0; i < kMaxFingers; ++i)
        if (fingers_[i].down && fingers_[i].deviceId == deviceId && fingers_[i].touchId == touchId) return i;
    return -1;
}

// A repeated Begin is entered once, so a single End clears it. The batch mark outlives the entry,
// so a tap that begins and ends within one batch still counts.
void TouchTranslator::FeedRaw(const TouchRecord& r) {
    auto same = [&r](const RawTouch& t) { return t.deviceId == r.deviceId && t.touchId == r.touchId; };
    auto it = std::find_if(raw_.begin(), raw_.end(), same);
    if (r.type == TouchRecord::Type::Begin) {
        touchedThisBatch_ = true;
        if (it == raw_.end()) raw_.push_back({r.deviceId, r.touchId});
    } else if (r.type == TouchRecord::Type::End && it != raw_.end()) {
        raw_.erase(it);
    }
}

void TouchTranslator::Feed(const TouchRecord& r, std::vector<Touch>& out) {
    if (r.raw) {
        FeedRaw(r);
        return;
    }
    const engine::Vector2 at = ToPixels(r.x, r.y);
    int i = FindFinger(r.deviceId, r.touchId);
    switch (r.type) {
        case TouchRecord::Type::Begin: {
            touchedThisBatch_ = true;
            // The server reusing an id we still hold means its end never reached us: that
            // touch is over, and this one starts afresh.
            if (i >= 0) {
                fingers_[i].down = false;
                out.push_back({i, TouchPhase::Cancelled, fingers_[i].position});
            }
            // Takes the lowest free slot: with fingers 0 and 2 down, the new one becomes 1.
            for (i = 0; i < kMaxFingers && fingers_[i].down; ++i) {
            }
            if (i == kMaxFingers) return;  // more fingers than we follow
            fingers_[i] = {true, r.deviceId, r.touchId, at};
            out.push_back({i, TouchPhase::Began, at});
            return;
        }
        case TouchRecord::Type::Update:
            // Touches we do not follow (over the limit, begun before we listened, cancelled)
            // are ignored to their end.
            if (i < 0 || at == fingers_[i].position) return;
            fingers_[i].position = at;
            out.push_back({i, TouchPhase::Moved, at});
            return;
        case TouchRecord::Type::End:
            if (i < 0) return;
            // The release counts where the finger left the glass.
            if (!(at == fingers_[i].position)) out.push_back({i, TouchPhase::Moved, at});
            fingers_[i].down = false;
            out.push_back({i, TouchPhase::Ended, at});
            return;
    }
}

// The batch mark is left set, so pointer copies already queued with these touches are still
// dropped. Later records of a cancelled finger find no slot and are ignored.
void TouchTranslator::CancelAll(std::vector<Touch>& out) {
    for (int i = 0; i < kMaxFingers; ++i)
        if (fingers_[i].down) {
            fingers_[i].down = false;
            out.push_back({i, TouchPhase::Cancelled, fingers_[i].position});
        }
    raw_.clear();
}

void TouchTranslator::CancelDevice(int deviceId, std::vector<Touch>& out) {
    for (int i = 0; i < kMaxFingers; ++i)
        if (fingers_[i].down && fingers_[i].deviceId == deviceId) {
            fingers_[i].down = false;
            out.push_back({i, TouchPhase::Cancelled, fingers_[i].position});
        }
    // A device that is gone may never send its End; an entry left here would keep anyFingerDown()
    // true and the mouse filtered out.
    std::erase_if(raw_, [deviceId](const RawTouch& t) { return t.deviceId == deviceId; });
}

int TouchTranslator::fingersDown() const {
    return static_cast<int>(std::count_if(std::begin(fingers_), std::end(fingers_), [](const Finger& f) { return f.down; }));
}

bool TouchTranslator::anyFingerDown() const { return fingersDown() > 0 || !raw_.empty(); }

void TouchTranslator::DropPointerCopies(std::vector<engine::InputEvent>& events) {
    using engine::InputEventType;
    // Read once for the whole batch, so a pointer move queued ahead of the touch that caused it is
    // dropped too.
    const bool touched = touchedThisBatch();
    std::erase_if(events, [&](const engine::InputEvent& e) {
        switch (e.type) {
            case InputEventType::PointerPosition:
            case InputEventType::PointerDelta:
                return touched;
            case InputEventType::KeyDown:
            case InputEventType::KeyUp: {
                const int b = engine::MouseButtonIndex(e.key);
                if (b < 0) return false;
                if (e.type == InputEventType::KeyDown) {
                    // Remembered per button because the release may come in a later batch. A press
                    // dropped under a finger takes its release along even after the finger has
                    // lifted, while a button pressed before the touch still gets its release
                    // through.
                    swallowed_[b] = touched;
                    return touched;
                }
                const bool drop = swallowed_[b];
                swallowed_[b] = false;
                return drop;
            }
            default:
                return false;
        }
    });
    // A finger still down makes the next batch a touched one too.
    touchedThisBatch_ = anyFingerDown();
}

void ApplyTouch(engine::UISystem& ui, const Touch& t) { ui.Touch(t.fingerId, t.phase, t.position); }

}  // namespace desktop
