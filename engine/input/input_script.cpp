/*
 * Builds a list of input steps, each stamped with the frame cursor frame_ as it stands when the
 * step is added. At and Wait move the cursor, and the other builders append at it and return the
 * same object so that calls chain. Hold can append a release for a later frame than steps written
 * after it, so the list is not ordered by frame; InputSystem::Play sorts its own copy.
 */
#include "engine/input/input_script.h"

#include <algorithm>

namespace engine {

InputScript& InputScript::At(int frame) {
    frame_ = frame < 0 ? 0 : frame;
    return *this;
}

// A negative count moves the cursor back, and At stops it at frame 0.
InputScript& InputScript::Wait(int frames) { return At(frame_ + frames); }

InputScript& InputScript::Press(KeyCode key) {
    steps_.push_back({frame_, Kind::Press, key, {}, {}});
    return *this;
}

InputScript& InputScript::Release(KeyCode key) {
    steps_.push_back({frame_, Kind::Release, key, {}, {}});
    return *this;
}

InputScript& InputScript::Tap(KeyCode key) { return Hold(key, 1); }

InputScript& InputScript::Hold(KeyCode key, int frames) {
    Press(key);
    // The cursor stays on the press frame: at frame 40, Hold(key, 30) releases at 70, yet the next
    // step still goes to 40. Counts below 1 become 1.
    steps_.push_back({frame_ + std::max(frames, 1), Kind::Release, key, {}, {}});
    return *this;
}

InputScript& InputScript::Axis(const std::string& name, float value) {
    steps_.push_back({frame_, Kind::Axis, KeyCode::None, name, {value, 0}});
    return *this;
}

InputScript& InputScript::PointerDelta(Vector2 pixels) {
    steps_.push_back({frame_, Kind::PointerDelta, KeyCode::None, {}, pixels});
    return *this;
}

InputScript& InputScript::PointerTo(Vector2 pixels) {
    steps_.push_back({frame_, Kind::PointerTo, KeyCode::None, {}, pixels});
    return *this;
}

InputScript& InputScript::Scroll(float notches) {
    steps_.push_back({frame_, Kind::Scroll, KeyCode::None, {}, {0, notches}});
    return *this;
}

int InputScript::length() const {
    // Starting at -1 makes an empty script span 0 frames.
    int last = -1;
    for (auto& s : steps_) last = std::max(last, s.frame);
    return last + 1;
}

}  // namespace engine
