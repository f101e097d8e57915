#pragma once
// The tool panel: four buttons (free hand, hammer, wrench, broom) that pick what the player
// holds. Opening it frees the pointer and freezes the player; the mode is InMechanicSelecting
// while it is open.
//
// Lifecycle: Awake takes the class-wide Instance slot (every instance does).
#include <optional>

#include "engine/core/event_list.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"

namespace Corvale {

class MechanicSelectionManager : public engine::Component {
public:
    static inline engine::Ref<MechanicSelectionManager> Instance;
    static void Bind(engine::Binder<MechanicSelectionManager>& b);

    engine::Ref<engine::GameObject> Panel_MechanicSelection;
    // Each carries an interface outline, switched off whenever the panel toggles.
    engine::Ref<engine::GameObject> Button_Free;
    engine::Ref<engine::GameObject> Button_Build;
    engine::Ref<engine::GameObject> Button_Fix;
    engine::Ref<engine::GameObject> Button_Clean;
    // Whenever the panel closes and the player takes over again (the scene hides what the
    // build choice opened with it).
    engine::EventList<> OnPanelClosed;

    void Awake() override;

    // Without a value: closes the panel in InMechanicSelecting, else opens it (cancelling any
    // placing). Forceclose true closes a shown panel and leaves the mode alone; false does
    // nothing.
    void Toogle_Panel_MechanicSelection(std::optional<bool> Forceclose = std::nullopt);
    // 1 free hand, 2 hammer, 3 wrench, 4 broom; anything else does nothing.
    void Click_Select_Mechanic(int i);

private:
    // The two scene-callable forms of the toggle (scenes name methods by their argument count).
    void TogglePanel() { Toogle_Panel_MechanicSelection(); }
    void ForceClosePanel(bool close) { Toogle_Panel_MechanicSelection(close); }
    void ClosePanel();
};

}  // namespace Corvale
