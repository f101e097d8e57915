/*
 * Copies the player's settings to where the game reads them: the volume goes straight to the audio
 * system, the look speed and preset into the store.
 */
#include "game/settings/player_settings_apply.h"

#include "engine/audio/audio_system.h"
#include "engine/platform/player_settings.h"
#include "engine/render/quality_settings.h"
#include "engine/store/store.h"
#include "game/menu/main_menu.h"
#include "kit/camera/camera_script.h"

void ApplyPlayerSettings(engine::World& w, bool withPreset) {
    const engine::PlayerSettingsValues& v = engine::PlayerSettings::Of(w).values();
    engine::AudioSystem::Of(w).SetMasterVolume(v.volume);
    // An existing key is overwritten even by 1; otherwise a stored 1.5 would survive a return to
    // 1.
    engine::Store& store = engine::StoreOf(w);
    // An absent key reads as 1, so a cleared store with the usual speed stays empty.
    if (v.lookSpeed != 1.0f || store.HasKey(Corvale::CameraScript::SensitivityKey))
        store.SetFloat(Corvale::CameraScript::SensitivityKey, v.lookSpeed);
    if (!withPreset) return;
    store.SetInt(MainMenu::GraphicsKey, v.graphicsPreset);
    engine::QualitySettings::SetQualityLevel(v.graphicsPreset);
}
