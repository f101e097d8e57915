/*
 * Translates each named operation into one haptic preset and keeps a single manager in the static
 * instance slot. The operations use no state of the component, so they act the same on whichever
 * manager they are called. Three of them also write their name to the log.
 */
#include "game/others/haptic_manager.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/haptics.h"

using engine::Haptics;
using engine::HapticPreset;

void HapticManager::Bind(engine::Binder<HapticManager>& b) {
    b.Method("SelectionButton", &HapticManager::SelectionButton);
    b.Method("SuccessButton", &HapticManager::SuccessButton);
    b.Method("WarningButton", &HapticManager::WarningButton);
    b.Method("FailureButton", &HapticManager::FailureButton);
    b.Method("RigidButton", &HapticManager::RigidButton);
    b.Method("SoftButton", &HapticManager::SoftButton);
    b.Method("LightButton", &HapticManager::LightButton);
    b.Method("MediumButton", &HapticManager::MediumButton);
    b.Method("HeavyButton", &HapticManager::HeavyButton);
}

void HapticManager::Awake() {
    // The slot is a Ref, so it tests empty once its holder is destroyed, and the next manager to
    // wake can take it.
    if (instance && instance.get() != this) {
        world().Destroy(this);
        // Without this return the manager being removed would take the slot from the live one.
        return;
    }
    instance = this;
}

void HapticManager::SelectionButton() {
    Haptics::Play(HapticPreset::Selection);
    engine::Log::Info("Selection");
}

void HapticManager::SuccessButton() {
    Haptics::Play(HapticPreset::Success);
    engine::Log::Info("Success");
}

void HapticManager::WarningButton() {
    Haptics::Play(HapticPreset::Warning);
    engine::Log::Info("Warning");
}

// From here on the presets play without a log line.
void HapticManager::FailureButton() { Haptics::Play(HapticPreset::Failure); }
void HapticManager::RigidButton() { Haptics::Play(HapticPreset::RigidImpact); }
void HapticManager::SoftButton() { Haptics::Play(HapticPreset::SoftImpact); }
void HapticManager::LightButton() { Haptics::Play(HapticPreset::LightImpact); }
void HapticManager::MediumButton() { Haptics::Play(HapticPreset::MediumImpact); }
void HapticManager::HeavyButton() { Haptics::Play(HapticPreset::HeavyImpact); }
