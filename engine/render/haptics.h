#pragma once
// Haptic feedback presets. Play records every request (tests read the list) and hands it to
// the platform's backend when one is set (the desktop has none). The record, the switch and the
// backend belong to the current world, so each world starts switched on with an empty record.
#include <functional>
#include <vector>

namespace engine {

enum class HapticPreset { Selection, Success, Warning, Failure, LightImpact, MediumImpact, HeavyImpact, RigidImpact, SoftImpact };

class Haptics {
public:
    static void Play(HapticPreset preset);
    // Every preset played since the last Clear, in order.
    static const std::vector<HapticPreset>& played();
    static void Clear();
    // Switched off: Play records nothing and the backend is not called.
    static void SetEnabled(bool on);
    static bool enabled();
    static void SetBackend(std::function<void(HapticPreset)> backend);
    // Clears the record, switches on, removes the backend (tests).
    static void Reset();
};

}  // namespace engine

#include "engine/core/registry.h"
TTU_ENUM_NAMES(engine::HapticPreset, "Selection", "Success", "Warning", "Failure", "LightImpact", "MediumImpact",
               "HeavyImpact", "RigidImpact", "SoftImpact");
