#pragma once
// The haptic feedback presets, one operation each, for buttons and event lists.
//
// Lifecycle:
//   Awake   the first live manager takes the instance slot; a later one removes itself (only
//           the component: its object stays).
#include "engine/core/game_object.h"
#include "engine/core/registry.h"

class HapticManager : public engine::Component {
public:
    static inline engine::Ref<HapticManager> instance;
    static void Bind(engine::Binder<HapticManager>& b);

    void Awake() override;

    void SelectionButton();
    void SuccessButton();
    void WarningButton();
    void FailureButton();
    void RigidButton();
    void SoftButton();
    void LightButton();
    void MediumButton();
    void HeavyButton();
};
