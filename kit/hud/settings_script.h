#pragma once
// The look-sensitivity control of the settings screen: its slider shows the stored
// "MouseSensivity" (1 when none is stored) and stores every new value at once, so the look
// camera turns by it from the next frame on; the value is also kept in the player's settings
// file, which outlasts the store's clears.
//
// Lifecycle: Start starts listening; OnEnable (every time the screen opens, also the first)
// shows the stored value without reporting it as a change, so a screen opened after a clear
// shows the speed the camera uses; OnDestroy stops listening.
#include "engine/core/event_list.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"

namespace engine {
class Slider;
}

namespace Corvale {

class SettingsScript : public engine::Component {
public:
    static void Bind(engine::Binder<SettingsScript>& b);

    engine::Ref<engine::Slider> Slider_Mouse;

    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

    // Stores the sensitivity and saves.
    void SetMouseSensitivity(float value);

private:
    engine::ListenerId listener_ = 0;
    engine::Ref<engine::Slider> listened_;
};

}  // namespace Corvale
