/*
 * Links a slider to the stored look sensitivity: opening the screen copies the stored value to the
 * slider, and moving the slider writes it back through the listener added in Start.
 */
#include "kit/hud/settings_script.h"

#include "engine/platform/player_settings.h"
#include "engine/store/store.h"
#include "engine/ui/slider.h"
#include "kit/camera/camera_script.h"

namespace Corvale {

void SettingsScript::Bind(engine::Binder<SettingsScript>& b) {
    b.Field("Slider_Mouse", &SettingsScript::Slider_Mouse);
    b.Method("SetMouseSensitivity", &SettingsScript::SetMouseSensitivity);
}

void SettingsScript::OnEnable() {
    if (engine::Slider* slider = Slider_Mouse.get())
        slider->SetValueWithoutNotify(engine::StoreOf(world()).GetFloat(CameraScript::SensitivityKey, 1.0f));
}

void SettingsScript::Start() {
    engine::Slider* slider = Slider_Mouse.get();
    if (!slider) return;
    slider->SetValueWithoutNotify(engine::StoreOf(world()).GetFloat(CameraScript::SensitivityKey, 1.0f));
    listener_ = slider->onValueChanged.AddListener([this](float v) { SetMouseSensitivity(v); });
    // Remembers which slider got the listener, so OnDestroy removes it from that one even if
    // Slider_Mouse is later reassigned.
    listened_ = slider;
}

void SettingsScript::OnDestroy() {
    // Null when Start found no slider or the slider is already gone; there is then nothing to
    // remove.
    if (engine::Slider* slider = listened_.get()) slider->onValueChanged.RemoveListener(listener_);
}

void SettingsScript::SetMouseSensitivity(float value) {
    engine::Store& store = engine::StoreOf(world());
    store.SetFloat(CameraScript::SensitivityKey, value);
    store.Save();
    engine::PlayerSettings::Of(world()).SetLookSpeed(value);
}

}  // namespace Corvale
