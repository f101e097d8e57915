#pragma once
// A script of input for tests and the autopilot: per frame, set axes, press and release keys and
// pointer buttons, move the pointer, scroll.
//
//   engine::InputScript s;
//   s.Axis("Vertical", 1).Hold(engine::KeyCode::LeftShift, 30)   // frame 0
//    .At(40).Axis("Vertical", 0).Tap(engine::KeyCode::E);        // frame 40
//   engine::InputSystem::Of(world).Play(std::move(s));
//
// Frame 0 is the first frame read after Play (the next World::Step). The steps of a frame are
// applied in the order written, after that frame's backend events. An axis set by a script is
// held at that value (added to the axis like a virtual axis) until a later step sets it again;
// it outlives the script (InputSystem::ClearAxisOverrides drops it).
#include <string>
#include <vector>

#include "engine/input/key_code.h"
#include "engine/math/math.h"

namespace engine {

class InputScript {
public:
    enum class Kind { Press, Release, Axis, PointerDelta, PointerTo, Scroll };
    struct Step {
        int frame = 0;
        Kind kind = Kind::Press;
        KeyCode key = KeyCode::None;
        std::string axis;
        Vector2 value{};
    };

    InputScript& At(int frame);       // following steps go to this frame (from frame 0)
    InputScript& Wait(int frames);    // following steps go `frames` frames later
    InputScript& Press(KeyCode key);  // keys and pointer buttons (Mouse0..Mouse2) alike
    InputScript& Release(KeyCode key);
    InputScript& Tap(KeyCode key);    // press in this frame, release in the next
    InputScript& Hold(KeyCode key, int frames);  // press now, release `frames` frames later
    InputScript& Axis(const std::string& name, float value);
    InputScript& PointerDelta(Vector2 pixels);   // relative move (also while the pointer is locked)
    InputScript& PointerTo(Vector2 pixels);      // absolute position; the move counts as a delta
    InputScript& Scroll(float notches);          // wheel notches, positive away from the user

    // Frames the script spans (last step's frame + 1); 0 when empty.
    int length() const;
    const std::vector<Step>& steps() const { return steps_; }  // in the order written

private:
    std::vector<Step> steps_;
    int frame_ = 0;
};

}  // namespace engine
