/*
 * Builds the touch controls in code and sets how touch and pointer input is scaled. Build
 * assembles the whole tree while its root is switched off, then switches it on, so Awake runs with
 * the joystick already in place. MakeInteractControl serves a HUD element instead, adding a button
 * layer to it or giving the existing layer a new key. Each button carries a name and a key code,
 * and both must be set before it is switched on.
 */
#include "kit/movement/player_controls.h"

#include "engine/input/input_system.h"
#include "engine/input/touch_rig.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/touch_controls.h"
#include "kit/hud/empty_graphic.h"
#include "kit/movement/player_input.h"

namespace Corvale {

void PlayerControls::Bind(engine::Binder<PlayerControls>& b) {
    b.Field("joystickDeadZone", &PlayerControls::joystickDeadZone);
    b.Field("mouseLookPerPixel", &PlayerControls::mouseLookPerPixel);
}

void PlayerControls::Awake() {
    for (engine::TouchJoystick* stick : gameObject().GetComponentsInChildren<engine::TouchJoystick>(true))
        stick->deadZone = joystickDeadZone;
    // This setting belongs to the world's input system, not to this object, so the last
    // PlayerControls to wake decides it.
    engine::InputSystem::Of(world()).pointerSensitivity = mouseLookPerPixel;
}

namespace {
// An element at an anchor corner, placed by its pivot; sizes and offsets in dp.
engine::RectTransform* Place(engine::GameObject* go, engine::Vector2 anchor, engine::Vector2 size,
                             engine::Vector2 offset) {
    auto* rect = go->AddComponent<engine::RectTransform>();
    // One point serves as both anchors and pivot, so the offset runs from the parent's corner to
    // the same corner of the element; at the right edge a negative x moves it inward.
    rect->anchorMin = rect->anchorMax = rect->pivot = anchor;
    rect->sizeDelta = size;
    rect->anchoredPosition = offset;
    return rect;
}

engine::TouchButton* Button(engine::World& w, engine::Transform* parent, const char* name, engine::KeyCode key,
                            engine::Vector2 offset) {
    engine::GameObject* go = w.CreateGameObject(std::string(name) + "Button", parent);
    Place(go, {1, 0}, {96, 96}, offset);
    auto* image = go->AddComponent<engine::Image>();
    image->color = engine::Color{1, 1, 1, 0.35f};
    auto* button = go->AddComponent<engine::TouchButton>();
    button->buttonName = name;
    button->key = key;
    return button;
}
}  // namespace

engine::TouchButton* PlayerControls::MakeInteractControl(engine::GameObject& element, engine::KeyCode interactKey) {
    // An invisible layer over the element takes the press and release; a click still reaches a
    // button on the element itself, since the layer takes no clicks.
    engine::Transform* layer = element.transform().Find("InteractControl");
    // A layer from an earlier call is found by its name and used again, so repeated calls do not
    // stack layers on the element.
    engine::TouchButton* button = layer ? layer->gameObject().GetComponent<engine::TouchButton>() : nullptr;
    if (!button) {
        engine::GameObject* go = element.world().CreateGameObject("InteractControl", &element.transform());
        // Kept off while it is filled in, because the virtual button is made at switch-on and
        // needs its name and key by then.
        go->SetActive(false);
        go->AddComponent<engine::RectTransform>()->Stretch();
        go->AddComponent<EmptyGraphic>();
        button = go->AddComponent<engine::TouchButton>();
        button->buttonName = PlayerInput::InteractButton;
        button->key = interactKey;
        go->SetActive(true);
        return button;
    }
    // The virtual button is made when the control is switched on: switch it off and on again
    // so it carries the new key.
    const bool wasEnabled = button->enabled();
    button->SetEnabled(false);
    button->key = interactKey;
    // A control that was off stays off and takes up the new key when it is next switched on.
    button->SetEnabled(wasEnabled);
    return button;
}

PlayerControls* PlayerControls::Build(engine::World& w, engine::KeyCode interactKey, bool withInteractButton) {
    engine::GameObject* root = w.CreateGameObject("PlayerControls");
    root->SetActive(false);  // everything wakes together, once filled in
    root->AddComponent<engine::RectTransform>()->Stretch();
    root->AddComponent<engine::Canvas>()->sortingOrder = 5;
    auto* scaler = root->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ConstantPhysicalSize;
    scaler->physicalUnitDpi = 160;  // one unit = one dp
    root->AddComponent<engine::TouchRig>();
    engine::Transform* parent = &root->transform();

    // The look area first, so the controls drawn over it take their own touches.
    engine::GameObject* look = w.CreateGameObject("LookArea", parent);
    auto* lookRect = look->AddComponent<engine::RectTransform>();
    // Anchors from the middle to the right edge with no extra size make the area exactly the right
    // half at any screen width.
    lookRect->anchorMin = {0.5f, 0};
    lookRect->anchorMax = {1, 1};
    lookRect->sizeDelta = {0, 0};
    look->AddComponent<EmptyGraphic>();
    auto* lookArea = look->AddComponent<engine::TouchLookArea>();

    engine::GameObject* stickObject = w.CreateGameObject("Joystick", parent);
    Place(stickObject, {0, 0}, {160, 160}, {48, 48});
    stickObject->AddComponent<engine::Image>()->color = engine::Color{1, 1, 1, 0.25f};
    auto* stick = stickObject->AddComponent<engine::TouchJoystick>();
    engine::GameObject* handle = w.CreateGameObject("Handle", &stickObject->transform());
    auto* handleRect = Place(handle, {0.5f, 0.5f}, {64, 64}, {0, 0});
    auto* handleImage = handle->AddComponent<engine::Image>();
    handleImage->color = engine::Color{1, 1, 1, 0.5f};
    // The knob lets touches through to the joystick beneath it, which has to receive the drag.
    handleImage->raycastTarget = false;
    stick->handle = handleRect;

    engine::TouchButton* interact =
        withInteractButton ? Button(w, parent, PlayerInput::InteractButton, interactKey, {-48, 176}) : nullptr;
    auto* jump = Button(w, parent, PlayerInput::JumpButton, PlayerInput::JumpKey, {-48, 48});
    // The 96 dp buttons stand 32 dp apart: jump spans 48 to 144 from the right edge and sprint
    // begins at 176; interact begins 176 up, above jump's top at 144.
    auto* sprint = Button(w, parent, PlayerInput::SprintButton, PlayerInput::SprintKey, {-176, 48});

    auto* controls = root->AddComponent<PlayerControls>();
    controls->joystick = stick;
    controls->lookArea = lookArea;
    controls->jumpButton = jump;
    controls->sprintButton = sprint;
    controls->interactButton = interact;
    root->SetActive(true);
    return controls;
}

}  // namespace Corvale
