#pragma once
// The player's interaction controller. Every frame it casts a ray from the main camera through
// the HUD crosshair, picks the interactable item aimed at, highlights it, names it on the HUD and
// shows the action button, and runs the item when the interact key is released (or, for Build
// and Clean items, step by step while the key is held). Holding the drinks tray it serves the
// passenger aimed at. It also keeps the player's health, stamina and keys.
//
// What an interaction does to the item is the item's business (ItemScript); this component
// decides when and on what one happens.
//
// The game sits above the kit: the tray and the passengers are reached by call by name
// ("ServeGlass", "HasGlassInHand"), passengers by their "NPC" tag, the session's second action
// button through the game session's "action2" field. Each is skipped when absent.
//
// Lifecycle:
//   Awake   takes the class-wide Instance slot (every instance does).
//   Start   takes the HUD and session, TotalHealth = Health, TotalStamina = Stamina, time scale
//           1, stamina regeneration every 0.25 s from 1 s on; a single child of grabPos becomes
//           the first interactable.
//   Update  the aiming and interaction step.
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "engine/input/key_code.h"

namespace engine {
class Collider;
class CharacterController;
class CapsuleCollider;
}  // namespace engine

namespace Corvale {

class FirstPersonController;
class ItemScript;
class GameCanvas;
class PhysicalEquipmentDetails;

class HeroPlayerScript : public engine::Component {
public:
    static inline engine::Ref<HeroPlayerScript> Instance;
    static void Bind(engine::Binder<HeroPlayerScript>& b);

    static constexpr float StaminaStepPeriod = 0.25f;
    static constexpr float PressAndHoldPeriod = 0.25f;  // game seconds between work steps
    static constexpr float BoxThrowCollisionPause = 0.2f;

    // ---- fields (scene) ----
    engine::Ref<FirstPersonController> firstPersonController;  // switched off to freeze the player
    engine::Ref<engine::CharacterController> characterController;
    float Health = 100;
    float TotalHealth = 100;
    float Stamina = 1000;
    float TotalStamina = 1000;
    std::vector<int> Keys_Grabbed;  // pick-up order, duplicates kept
    engine::Ref<engine::GameObject> FPSHands;
    bool isHoldingBox = false;  // a box is being carried: no sprint speed
    bool isHoldingTray = false;
    int currentKeyIdinHands = -1;
    bool isHeroBusy = false;
    float LastInteractedTime = 0;  // the items' shared 0.5 s guard
    engine::Ref<ItemScript> InteractableObject;
    engine::Ref<engine::GameObject> grabPos;
    engine::Ref<engine::CapsuleCollider> CapsuleBody;
    engine::Ref<engine::Component> trayScript;  // the drinks tray; served through "ServeGlass"
    engine::Ref<engine::GameObject> lastObj;    // whose highlight is on
    engine::Ref<engine::Component> gameManager;  // the game session; its "action2" is hidden
    engine::Ref<GameCanvas> gameCanvas;
    engine::LayerMask LayersToCheck = ~engine::LayerMask::Of(engine::Layer(2));  // all but "Ignore Raycast"
    float distance = 3;

    void Awake() override;
    void Start() override;
    void Update() override;

    // ---- operations ----
    void ActivatePlayer();
    void DeactivatePlayer();
    void ActivatePlayerInputs();
    void SetPlayerPosition(engine::TransformRef marker);
    // Appends the key's ID to Keys_Grabbed and makes it the key in hand.
    void Grab_Key(int ID);
    int GetCurrentKey() const { return currentKeyIdinHands; }
    void SetHeroBusy(bool busy) { isHeroBusy = busy; }
    bool GetHeroBusy() const { return isHeroBusy; }
    void TrayHoldingTrue() { isHoldingTray = true; }
    void HoldingTrayCheck() { isHoldingTray = true; }
    // The tray was put away: nothing is served from it until it is taken up again.
    void TrayHoldingFalse() { isHoldingTray = false; }
    void ChangeTag(bool hide);
    void Heal();
    void Rest();
    void GetDamage(int Damage);
    void IncreaseStamina();
    // Player's collision off for 0.2 s (a box is being thrown from the hands).
    void RemovingBox();
    // Paid repair through the inventory's entry for the piece; nothing without one or money.
    void RepairGrabbableObject(engine::Ref<PhysicalEquipmentDetails> piece);
    // Takes a placed piece out of the world (its saved placement goes, the stored count stays).
    void GrabTheItemBackToInventory(engine::Ref<PhysicalEquipmentDetails> piece);

    // The interact key: the profile's InteractingKey (E without a profile).
    static engine::KeyCode InteractKey();
    // The progress left after `stepsDone` of a job's `steps` press-and-hold steps, 1 to 0.
    static float MaintainFill(int stepsDone, float steps);
    // An item is being destroyed; the player forgets it.
    void ForgetItem(const ItemScript* item);

private:
    void Aim();
    void ResetInteractable();
    void Highlight(engine::GameObject& go);
    void HighlightInteractable();
    // The prompt for the HUD: what the interact key would do this frame.
    std::string Prompt(engine::GameObject* aimedAt, bool serving) const;
    void ShowActionButton(bool shown);
    void HideSessionAction();
    void Serve(engine::Collider& npc);
    void InteractionStep();
    void PressAndHoldStep(ItemScript& item);
    bool HandFits(const ItemScript& item) const;
    void SetPlayerControl(bool on);
    engine::Routine RemovingBoxRoutine();

    engine::Ref<engine::GameObject> sessionAction_;  // the session's "action2" button, found at Start
};

}  // namespace Corvale
