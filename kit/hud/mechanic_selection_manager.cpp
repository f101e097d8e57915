/*
 * Opens and closes the tool panel and puts the picked tool in the player's hand. The mode decides
 * which way the toggle goes: InMechanicSelecting means close, anything else means open, so panel
 * and mode must change together. ClosePanel hands control back to the player but leaves the mode
 * to its caller. Click_Select_Mechanic switches the hand first and then toggles, except for the
 * build choice, which keeps the player held.
 */
#include "kit/hud/mechanic_selection_manager.h"

#include "engine/core/singleton.h"
#include "engine/ui/ui_outline.h"
#include "kit/hud/game_canvas.h"
#include "kit/inventory/inventory_manager.h"
#include "kit/player/hero_player_script.h"
#include "kit/player/player_rig.h"

namespace Corvale {

void MechanicSelectionManager::Bind(engine::Binder<MechanicSelectionManager>& b) {
    b.Field("Panel_MechanicSelection", &MechanicSelectionManager::Panel_MechanicSelection);
    b.Field("Button_Free", &MechanicSelectionManager::Button_Free);
    b.Field("Button_Build", &MechanicSelectionManager::Button_Build);
    b.Field("Button_Fix", &MechanicSelectionManager::Button_Fix);
    b.Field("Button_Clean", &MechanicSelectionManager::Button_Clean);
    b.Field("OnPanelClosed", &MechanicSelectionManager::OnPanelClosed);
    b.Method("Toogle_Panel_MechanicSelection", &MechanicSelectionManager::TogglePanel);
    b.Method("ForceClose_Panel_MechanicSelection", &MechanicSelectionManager::ForceClosePanel);
    b.Method("Click_Select_Mechanic", &MechanicSelectionManager::Click_Select_Mechanic);
}

void MechanicSelectionManager::Awake() { engine::ClaimSingleton(Instance, this); }

void MechanicSelectionManager::ClosePanel() {
    if (engine::GameObject* panel = Panel_MechanicSelection.get()) panel->SetActive(false);
    if (HeroPlayerScript* player = HeroPlayerScript::Instance.get()) player->ActivatePlayer();
    PlayerRig::SetLookEnabled(true);
    LockPointer();
    OnPanelClosed.Invoke();
}

void MechanicSelectionManager::Toogle_Panel_MechanicSelection(std::optional<bool> Forceclose) {
    engine::GameObject* panel = Panel_MechanicSelection.get();
    if (Forceclose) {
        if (*Forceclose && panel && panel->activeSelf()) ClosePanel();
    } else if (CurrentMode() == Mode::InMechanicSelecting) {
        // The mode changes only after ClosePanel, so listeners of OnPanelClosed still read
        // InMechanicSelecting.
        ClosePanel();
        SetMode(Mode::Free);
    } else {
        // Comes before SetMode below, so whatever mode the cancelling leaves behind, the panel's
        // own has the last word.
        if (InventoryManager* inventory = InventoryManager::Instance.get()) inventory->CancelLocating();
        if (panel) panel->SetActive(true);
        if (HeroPlayerScript* player = HeroPlayerScript::Instance.get()) player->DeactivatePlayer();
        SetMode(Mode::InMechanicSelecting);
        PlayerRig::SetLookEnabled(false);
        FreePointer();
    }
    // Runs on each path, also when Forceclose closed nothing.
    for (const engine::Ref<engine::GameObject>* button : {&Button_Free, &Button_Build, &Button_Fix, &Button_Clean})
        if (engine::GameObject* go = button->get())
            if (auto* outline = go->GetComponent<engine::UIOutline>()) outline->SetEnabled(false);
}

void MechanicSelectionManager::Click_Select_Mechanic(int i) {
    switch (i) {
        case 1:
            PlayerRig::SwitchHand(Hand_Type::Free);
            Toogle_Panel_MechanicSelection();
            break;
        case 2:
            // The build flow goes on in the player's inventory: the player stays frozen.
            PlayerRig::SwitchHand(Hand_Type::Build);
            // Only hides the panel: the mode stays InMechanicSelecting and OnPanelClosed does not
            // fire, so the next toggle by Escape or Tab takes the closing branch and frees the
            // player, although the panel is already hidden.
            if (engine::GameObject* panel = Panel_MechanicSelection.get()) panel->SetActive(false);
            break;
        case 3:
            PlayerRig::SwitchHand(Hand_Type::Repair);
            Toogle_Panel_MechanicSelection();
            break;
        case 4:
            PlayerRig::SwitchHand(Hand_Type::Clean);
            Toogle_Panel_MechanicSelection();
            break;
        default:
            break;
    }
}

}  // namespace Corvale
