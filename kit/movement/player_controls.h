#pragma once
// The player's on-screen controls and how the pointer feeds the look: a joystick for walking
// (bottom left), an invisible look area (the right half), and the jump, sprint and interact
// buttons (bottom right), each button standing for its key (PlayerInput), so keyboard and touch
// give the same input. The controls sit on a canvas measured in dp (160 units per inch), so every
// button is at least 48 dp whatever the screen.
//
// On Awake the component tunes the input for the player: every joystick below its object gets
// joystickDeadZone (a fraction of the stick's radius), and one pixel of mouse movement reads as
// mouseLookPerPixel on "Mouse X" / "Mouse Y" (so the look camera turns about 90 degrees per 500
// pixels with its default speeds and look speed 1, where finger drags on the look area read
// their inches x 0.25).
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/input/key_code.h"

namespace engine {
class World;
class TouchJoystick;
class TouchLookArea;
class TouchButton;
}  // namespace engine

namespace Corvale {

class PlayerControls : public engine::Component {
public:
    static void Bind(engine::Binder<PlayerControls>& b);

    float joystickDeadZone = 0.15f;
    float mouseLookPerPixel = 0.00072f;  // x 250 degrees = 0.18 degrees a pixel

    void Awake() override;

    // Builds the controls as a root object "PlayerControls" (canvas, touch rig and the controls
    // as children); the interact button stands for interactKey. A HUD that has an action button
    // of its own leaves the interact button out and makes its button the control instead
    // (MakeInteractControl).
    static PlayerControls* Build(engine::World& world, engine::KeyCode interactKey, bool withInteractButton = true);
    // Makes an existing interface element (a HUD action button) the interact control: an
    // invisible child over it is held while pressed and stands for interactKey; the element's
    // own button still gets its clicks.
    static engine::TouchButton* MakeInteractControl(engine::GameObject& element, engine::KeyCode interactKey);

    // The controls Build made (null when the object was built otherwise).
    engine::TouchJoystick* joystick = nullptr;
    engine::TouchLookArea* lookArea = nullptr;
    engine::TouchButton* jumpButton = nullptr;
    engine::TouchButton* sprintButton = nullptr;
    engine::TouchButton* interactButton = nullptr;
};

}  // namespace Corvale
