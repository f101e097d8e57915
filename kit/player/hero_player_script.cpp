/*
 * Runs the player's aiming, item use and bodily state. Each frame Aim casts a ray through the
 * crosshair, settles InteractableObject, and brings the button, outline and prompt into line with
 * it; then it serves a passenger if one is aimed at with the tray and lets InteractionStep read
 * the interact key. InteractableObject is the state these steps share, and lastObj remembers which
 * object was outlined. The remaining methods, many of them registered by name in Bind, freeze or
 * place the player, change health and stamina, and repair or take back placed equipment.
 */
#include "kit/player/hero_player_script.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/singleton.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics.h"
#include "kit/inventory/equipment_script.h"
#include "kit/inventory/inventory_manager.h"
#include "engine/render/camera.h"
#include "engine/render/outline.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "kit/audio/audio_manager.h"
#include "kit/doors/box_script.h"
#include "kit/hud/game_canvas.h"
#include "kit/hud/interaction_prompt.h"
#include "kit/items/item_companions.h"
#include "kit/items/item_script.h"
#include "kit/items/physical_equipment_details.h"
#include "kit/movement/first_person_controller.h"
#include "kit/movement/player_input.h"
#include "kit/player/player_rig.h"
#include "kit/profile/advanced_game_manager.h"
#include "kit/tasks/task_manager.h"

namespace Corvale {

// The quoted names are the keys for by-name access and must stay the same even if a member is
// renamed. Start, for one, schedules "IncreaseStamina" by its name.
void HeroPlayerScript::Bind(engine::Binder<HeroPlayerScript>& b) {
    b.Field("firstPersonController", &HeroPlayerScript::firstPersonController);
    b.Field("characterController", &HeroPlayerScript::characterController);
    b.Field("Health", &HeroPlayerScript::Health);
    b.Field("TotalHealth", &HeroPlayerScript::TotalHealth);
    b.Field("Stamina", &HeroPlayerScript::Stamina);
    b.Field("TotalStamina", &HeroPlayerScript::TotalStamina);
    b.Field("Keys_Grabbed", &HeroPlayerScript::Keys_Grabbed);
    b.Field("FPSHands", &HeroPlayerScript::FPSHands);
    b.Field("isHoldingBox", &HeroPlayerScript::isHoldingBox);
    b.Field("isHoldingTray", &HeroPlayerScript::isHoldingTray);
    b.Field("currentKeyIdinHands", &HeroPlayerScript::currentKeyIdinHands);
    b.Field("isHeroBusy", &HeroPlayerScript::isHeroBusy);
    b.Field("LastInteractedTime", &HeroPlayerScript::LastInteractedTime);
    b.Field("InteractableObject", &HeroPlayerScript::InteractableObject);
    b.Field("grabPos", &HeroPlayerScript::grabPos);
    b.Field("CapsuleBody", &HeroPlayerScript::CapsuleBody);
    b.Field("trayScript", &HeroPlayerScript::trayScript);
    b.Field("lastObj", &HeroPlayerScript::lastObj);
    b.Field("gameManager", &HeroPlayerScript::gameManager);
    b.Field("gameCanvas", &HeroPlayerScript::gameCanvas);
    b.Field("LayersToCheck", &HeroPlayerScript::LayersToCheck);
    b.Field("distance", &HeroPlayerScript::distance);
    b.Method("ActivatePlayer", &HeroPlayerScript::ActivatePlayer);
    b.Method("DeactivatePlayer", &HeroPlayerScript::DeactivatePlayer);
    b.Method("ActivatePlayerInputs", &HeroPlayerScript::ActivatePlayerInputs);
    b.Method("SetPlayerPosition", &HeroPlayerScript::SetPlayerPosition);
    b.Method("Grab_Key", &HeroPlayerScript::Grab_Key);
    b.Method("GetCurrentKey", &HeroPlayerScript::GetCurrentKey);
    b.Method("SetHeroBusy", &HeroPlayerScript::SetHeroBusy);
    b.Method("GetHeroBusy", &HeroPlayerScript::GetHeroBusy);
    b.Method("TrayHoldingTrue", &HeroPlayerScript::TrayHoldingTrue);
    b.Method("HoldingTrayCheck", &HeroPlayerScript::HoldingTrayCheck);
    b.Method("TrayHoldingFalse", &HeroPlayerScript::TrayHoldingFalse);
    b.Method("ChangeTag", &HeroPlayerScript::ChangeTag);
    b.Method("Heal", &HeroPlayerScript::Heal);
    b.Method("Rest", &HeroPlayerScript::Rest);
    b.Method("GetDamage", &HeroPlayerScript::GetDamage);
    b.Method("IncreaseStamina", &HeroPlayerScript::IncreaseStamina);
    b.Method("RemovingBox", &HeroPlayerScript::RemovingBox);
    b.Method("RepairGrabbableObject", &HeroPlayerScript::RepairGrabbableObject);
    b.Method("GrabTheItemBackToInventory", &HeroPlayerScript::GrabTheItemBackToInventory);
}

void HeroPlayerScript::Awake() { engine::ClaimSingleton(Instance, this); }

void HeroPlayerScript::Start() {
    if (!gameCanvas) gameCanvas = GameCanvas::Instance.get();
    if (!gameManager) {
        // The game session sits above the kit; it is found by its registered name.
        for (const auto& go : world().objects()) {
            if (go->IsDestroyPending()) continue;
            for (const auto& c : go->components())
                if (c->TypeName() == "GameManager") gameManager = c.get();
            if (gameManager) break;
        }
    }
    if (engine::Component* session = gameManager.get()) {
        // The session's "action2" field is read as text and resolved to an object, which
        // HideSessionAction later switches off. If the field is missing or not text,
        // sessionAction_ is not assigned and HideSessionAction has nothing to act on.
        std::optional<engine::Json> path = engine::GetField(*session, "action2");
        engine::WorldReadContext ctx(world());
        if (path && path->is_string()) sessionAction_ = ctx.ResolvePath(path->get<std::string>());
    }
    // The starting values become the caps that Heal, Rest and IncreaseStamina respect, overwriting
    // whatever totals were set before.
    TotalHealth = Health;
    TotalStamina = Stamina;
    engine::Time::SetTimeScale(1);
    InvokeRepeating("IncreaseStamina", 1.0f, StaminaStepPeriod);
    // A single child under the grab point is taken as the item already in hand; with none or
    // several, no item is chosen here.
    if (engine::GameObject* hold = grabPos.get(); hold && hold->transform().childCount() == 1)
        InteractableObject = hold->transform().GetChild(0)->gameObject().GetComponent<ItemScript>();
}

// Looked up on each call, so a key changed in the profile takes effect at once.
engine::KeyCode HeroPlayerScript::InteractKey() {
    AdvancedGameManager* profile = AdvancedGameManager::Instance.get();
    return profile ? profile->InteractingKey : engine::KeyCode::E;
}

// Clears the selection only if it is this very item, so one item going away cannot drop another
// that the player has since aimed at.
void HeroPlayerScript::ForgetItem(const ItemScript* item) {
    if (InteractableObject.get() == item) InteractableObject = nullptr;
}

// ---- aiming ----

void HeroPlayerScript::Update() { Aim(); }

// The order matters: the ray settles the selection, the HUD follows from it, and the key is read
// last so that it acts on what was just chosen. Without a main camera the whole step is skipped,
// key handling included.
void HeroPlayerScript::Aim() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    GameCanvas* hud = gameCanvas.get();

    // The view's centre is the fallback. A crosshair with a rectangle overrides it, so the ray
    // passes through the mark the player sees wherever the HUD puts it.
    engine::Vector3 screenPoint = cam->ViewportToScreenPoint({0.5f, 0.5f, 0});
    if (engine::GameObject* crosshair = hud ? hud->Crosshair.get() : nullptr)
        if (auto* rect = crosshair->GetComponent<engine::RectTransform>()) screenPoint = rect->position();
    const engine::Ray ray = cam->ScreenPointToRay(screenPoint);

    engine::RaycastHit hit;
    const bool hitSomething = engine::Physics::Raycast(ray, hit, distance, LayersToCheck);
    if (!hitSomething) {
        // Reset before letting go, so a half-done job aimed away from starts over.
        ResetInteractable();
        // ResetInteractable leaves objects without the "Item" tag selected, so the selection is
        // cleared here as well. A carried box stays selected, because InteractionStep needs it
        // even when nothing is in front of the player.
        if (!isHoldingBox) InteractableObject = nullptr;
    } else if (isHoldingBox) {
        // With a box in hand the aim picks nothing new. The reset can only wipe maintenance
        // progress here; it keeps InteractableObject.
        ResetInteractable();
    } else {
        ItemScript* item = hit.collider->gameObject().GetComponent<ItemScript>();
        // The enabled test is what puts an item whose ItemScript is switched off, as TaskProps
        // does, out of reach. Such an item, like one already used, is treated as plain scenery and
        // goes to the reset branch.
        if (item && !item->isInteracted && item->enabled())
            InteractableObject = item;
        else if (InteractableObject)
            ResetInteractable();
    }

    // The button and the highlight are settled once for the frame: switching them off and on
    // again within one frame (nothing aimed at, yet a passenger to serve) would drop a touch
    // held on the button and flicker the outline.
    const bool serving = hitSomething && isHoldingTray && hit.collider->gameObject().CompareTag("NPC");
    if (!InteractableObject) {
        // While serving, the button and outline are left alone here because Serve sets both later
        // in the same frame.
        if (!serving) {
            ShowActionButton(false);
            HideSessionAction();
            if (engine::GameObject* last = lastObj.get())
                if (auto* outline = last->GetComponent<engine::Outline>()) outline->SetHighlighted(false);
        }
        if (hud) hud->SetText(" ");
    } else {
        HighlightInteractable();
        if (hud) hud->SetText(InteractableObject->gameObject().name());
    }

    if (hud) hud->SetPrompt(Prompt(hitSomething ? &hit.collider->gameObject() : nullptr, serving));

    if (serving) Serve(*hit.collider);

    InteractionStep();
}

// Empty text means no prompt. The serve prompt shows while a tray is set and the passenger does
// not report holding a glass already; for an item, InteractionPrompt words it from the hand, the
// carried box and the object aimed at.
std::string HeroPlayerScript::Prompt(engine::GameObject* aimedAt, bool serving) const {
    if (serving && aimedAt) {
        engine::CallResult holds = engine::CallMethod(*aimedAt, "HasGlassInHand");
        const bool served = holds.called() && holds.returned && holds.returned->is_boolean() && holds.returned->get<bool>();
        return served || !trayScript ? std::string() : std::string(ServePrompt());
    }
    const ItemScript* item = InteractableObject.get();
    if (!item) return {};
    PromptContext context;
    context.hand = PlayerRig::CurrentHand();
    // Both flags are needed: isHoldingBox says that some box is carried, BoxScript::isHolding that
    // the selected item is the one.
    context.carrying = isHoldingBox && item->GetComponent<BoxScript>() && item->GetComponent<BoxScript>()->isHolding;
    context.aimedAt = aimedAt;
    context.hud = gameCanvas.get();
    return InteractionPrompt(*item, context);
}

// Objects not tagged "Item" are left untouched, selection included. A press-and-hold maintenance
// job loses its counted steps, and its image goes back to full, which stands for nothing done,
// before it is hidden.
void HeroPlayerScript::ResetInteractable() {
    ItemScript* item = InteractableObject.get();
    if (!item || !item->gameObject().CompareTag("Item")) return;
    if (item->IsPressAndHold() && item->GetComponent<ItemToMaintainScript>()) {
        item->maintainSteps = 0;
        if (engine::Image* fill = item->imageToFill.get()) {
            fill->fillAmount = 1;
            fill->gameObject().SetActive(false);
        }
    }
    if (!isHoldingBox) InteractableObject = nullptr;
}

// At most one object is tracked as outlined. Moving to another switches the former outline off
// first, and lastObj stays set after the aim leaves so that Aim can still find the outline to turn
// off.
void HeroPlayerScript::Highlight(engine::GameObject& go) {
    if (lastObj.get() != &go) {
        if (engine::GameObject* last = lastObj.get())
            if (auto* outline = last->GetComponent<engine::Outline>()) outline->SetHighlighted(false);
        lastObj = &go;
    }
    if (auto* outline = go.GetComponent<engine::Outline>()) outline->SetHighlighted(true);
}

// Needs a selected item: the pointer is used unchecked, and Aim calls this only in the branch
// where InteractableObject is set.
void HeroPlayerScript::HighlightInteractable() {
    ItemScript* item = InteractableObject.get();
    Highlight(item->gameObject());
    // An item with its own button wiring shows that button instead of the HUD's.
    if (engine::HasMethod(item->gameObject(), "AssignEvents"))
        engine::CallMethod(item->gameObject(), "AssignEvents");
    else
        ShowActionButton(true);
}

void HeroPlayerScript::ShowActionButton(bool shown) {
    if (GameCanvas* hud = gameCanvas.get()) hud->ShowActionButton(shown);
}

void HeroPlayerScript::HideSessionAction() {
    // Aim comes here on every frame with nothing selected or served, so the active check avoids
    // switching the button off again and again.
    if (engine::GameObject* button = sessionAction_.get(); button && button->activeSelf()) button->SetActive(false);
}

namespace {
// Resolves every reference argument of a by-name call to one given object, so a call can name
// an object that has no unique path (pooled passengers share their names).
class OneObjectContext : public engine::ReadContext {
public:
    explicit OneObjectContext(engine::GameObject& go) : go_(go) {}
    engine::GameObject* ResolvePath(const std::string&) override { return &go_; }
    void Warn(const std::string& message) override { engine::Log::Warning(message); }

private:
    engine::GameObject& go_;
};

// The name only fills the argument slot: OneObjectContext ignores the text and answers with arg
// itself, so passengers sharing a name cannot be mixed up.
engine::CallResult CallWithObject(engine::Component& c, const std::string& method, engine::GameObject& arg) {
    OneObjectContext ctx(arg);
    return engine::CallMethod(c, method, {engine::Json(arg.name())}, ctx);
}
}  // namespace

// Runs on each frame a passenger is aimed at with the tray in hand. The outline and button are
// refreshed every time, but a glass is handed over only on the frame the interact key is released.
void HeroPlayerScript::Serve(engine::Collider& npc) {
    engine::GameObject& passenger = npc.gameObject();
    Highlight(passenger);
    ShowActionButton(true);
    if (!engine::Input::GetKeyUp(InteractKey())) return;
    // The passenger's controller answers "HasGlassInHand"; without one there is nobody to serve.
    engine::CallResult holds = engine::CallMethod(passenger, "HasGlassInHand");
    // Three things are checked before the value is read: the method was called, it returned
    // something, and that something is a boolean.
    if (!holds.called() || !holds.returned || !holds.returned->is_boolean()) return;
    if (holds.returned->get<bool>()) return;
    engine::Component* tray = trayScript.get();
    if (!tray) return;
    if (!CallWithObject(*tray, "ServeGlass", passenger).called()) return;
    // Done only once ServeGlass has been called, so a failed call leaves the passenger servable.
    // If LayersToCheck leaves out "ServedNPC", the aiming ray no longer meets this passenger.
    passenger.SetLayer(engine::LayerMask::NameToLayer("ServedNPC"));
}

// ---- interaction ----

bool HeroPlayerScript::HandFits(const ItemScript& item) const {
    return item.NeededHandType == Hand_Type::Any || item.NeededHandType == PlayerRig::CurrentHand();
}

// Press-and-hold items are handled on every frame by PressAndHoldStep; the others act once, on the
// release of the key, and only with a fitting hand.
void HeroPlayerScript::InteractionStep() {
    ItemScript* item = InteractableObject.get();
    if (!item) return;
    if (item->IsPressAndHold()) {
        PressAndHoldStep(*item);
        return;
    }
    if (!engine::Input::GetKeyUp(InteractKey())) return;
    if (!HandFits(*item) || item->isInteracted) return;
    // Read before Interact, which may change or remove the item, so the animation call does not
    // have to touch it afterwards.
    const InteractionType type = item->interactionType;
    item->Interact();
    PlayerRig::AnimateHand(type);
}

// Gives the share of work still to do, so the image empties as the job advances: 2 of 5 steps done
// gives 1 - 0.4 = 0.6. The clamp holds an overrun at empty, as 6 of 5 would give -0.2.
float HeroPlayerScript::MaintainFill(int stepsDone, float steps) {
    // Written as a negated comparison so that NaN is caught along with zero and negative counts,
    // before the division.
    if (!(steps > 0)) return 0;
    return std::clamp(1.0f - static_cast<float>(stepsDone) / steps, 0.0f, 1.0f);
}

// While the key is held, a step is counted whenever more than PressAndHoldPeriod has passed since
// the item's last one, so the work needed is a number of steps rather than seconds. With a
// duration of 4 the fill goes 0.75, 0.5, 0.25, 0, and the fourth step calls Interact.
void HeroPlayerScript::PressAndHoldStep(ItemScript& item) {
    engine::Image* fill = item.imageToFill.get();
    if (engine::Input::GetKey(InteractKey())) {
        if (!HandFits(item)) return;
        const float now = engine::Time::time();
        if (now - item.lastTime > PressAndHoldPeriod) {
            item.lastTime = now;
            const ItemToMaintainScript* job = item.GetComponent<ItemToMaintainScript>();
            // An item without a maintenance script needs one step, so it finishes on the first
            // step counted.
            const float steps = job ? job->durationForMaintain : 1.0f;
            item.maintainSteps += 1;
            // A fractional duration rounds up in effect: with 2.5, steps 1 and 2 fall short and
            // step 3 finishes.
            const bool finished = static_cast<float>(item.maintainSteps) >= steps;
            if (fill) fill->fillAmount = MaintainFill(item.maintainSteps, steps);
            item.UpdateSprite();
            isHeroBusy = true;
            PlayerRig::AnimateHand(item.interactionType);
            if (finished) {
                item.Interact();
                if (PlayerRig::CurrentHand() == Hand_Type::Build) PlayerRig::SwitchHand(Hand_Type::Free);
                // A finished job that is gone hands its progress image back full: the HUD's
                // image is shared by every job, and the next one starts from nothing done.
                if (item.gameObject().IsDestroyPending()) {
                    if (fill) {
                        fill->fillAmount = 1;
                        fill->gameObject().SetActive(false);
                    }
                    // Returning here keeps the line below from showing the image again just after
                    // it was hidden.
                    return;
                }
            }
        }
        if (fill) fill->gameObject().SetActive(true);
    } else if (engine::Input::GetMouseButtonUp(0)) {
        // Reached when the left mouse button comes up while the interact key is not held. The
        // count and the image go back together, so a full image keeps meaning zero steps.
        item.maintainSteps = 0;
        if (fill) {
            fill->fillAmount = 1;
            fill->gameObject().SetActive(false);
        }
    }
}

// ---- player state ----

void HeroPlayerScript::SetPlayerControl(bool on) {
    // The movement script and the character controller are switched as a pair; either may be
    // absent.
    if (FirstPersonController* controller = firstPersonController.get()) controller->SetEnabled(on);
    if (engine::CharacterController* body = characterController.get()) body->SetEnabled(on);
}

// Unlike ActivatePlayerInputs, this also resets the body's local rotation. It is set again after
// enabling, so a turn made while the components switch on does not remain.
void HeroPlayerScript::ActivatePlayer() {
    transform().SetLocalRotation(engine::Quaternion::identity());
    SetPlayerControl(true);
    transform().SetLocalRotation(engine::Quaternion::identity());
}

void HeroPlayerScript::DeactivatePlayer() { SetPlayerControl(false); }

void HeroPlayerScript::ActivatePlayerInputs() { SetPlayerControl(true); }

void HeroPlayerScript::SetPlayerPosition(engine::TransformRef marker) {
    engine::Transform* m = marker.get();
    if (!m) return;
    transform().SetLocalPositionAndRotation(m->position(), m->rotation());
}

// Keys_Grabbed collects every key in order, repeats included, while currentKeyIdinHands holds only
// the latest.
void HeroPlayerScript::Grab_Key(int ID) {
    Keys_Grabbed.push_back(ID);
    currentKeyIdinHands = ID;
}

// Hiding takes away the "Player" tag, so checks that look for that tag no longer match this
// object.
void HeroPlayerScript::ChangeTag(bool hide) { gameObject().SetTag(hide ? "Untagged" : "Player"); }

// Capped at the total: 80 of 100 becomes 100, not 130. Healing from zero does not undo what
// GetDamage switched off; control has to be given back separately.
void HeroPlayerScript::Heal() { Health = std::min(Health + 50, TotalHealth); }

void HeroPlayerScript::Rest() { Stamina = std::min(Stamina + 50, TotalStamina); }

// Health of exactly zero already counts as down. With 10 left, a hit of 30 gives -20, which is set
// to 0 before control is taken away and the hands are hidden.
void HeroPlayerScript::GetDamage(int Damage) {
    Health -= static_cast<float>(Damage);
    if (Health > 0) {
        PlayerRig::Shake(0.2f);
        return;
    }
    Health = 0;
    SetPlayerControl(false);
    PlayerRig::Shake(0.2f);
    if (engine::GameObject* hands = FPSHands.get()) hands->SetActive(false);
}

// Adds one point per call, driven by the repeating call from Start. The key itself is tested, not
// movement, so holding sprint while standing still also stops the recovery.
void HeroPlayerScript::IncreaseStamina() {
    if (Stamina < TotalStamina && Health > 0 && !engine::Input::GetKey(PlayerInput::SprintKey)) Stamina += 1;
}

void HeroPlayerScript::RemovingBox() { StartRoutine(RemovingBoxRoutine()); }

// Takes the player's capsule and controller out of collision for BoxThrowCollisionPause seconds.
// The lambda looks both references up at each switch, since either may be gone after the wait.
engine::Routine HeroPlayerScript::RemovingBoxRoutine() {
    auto bodies = [this](bool on) {
        if (engine::CapsuleCollider* capsule = CapsuleBody.get()) capsule->SetEnabled(on);
        if (engine::CharacterController* body = characterController.get()) body->SetEnabled(on);
    };
    bodies(false);
    co_await engine::WaitSeconds(BoxThrowCollisionPause);
    bodies(true);
}

// ---- placed equipment ----

namespace {
// The repair price of the first inventory row with this equipment name; none without one.
std::optional<int> RepairPrice(const std::string& name) {
    // No inventory, no matching row and a row without details all end in no price, and
    // RepairGrabbableObject then stops instead of repairing for nothing.
    InventoryManager* inventory = InventoryManager::Instance.get();
    EquipmentScript* row = inventory ? inventory->FindRow(name) : nullptr;
    if (!row || !row->EquipmentDetail) return std::nullopt;
    return row->EquipmentDetail->RepairingPrice;
}
}  // namespace

void HeroPlayerScript::RepairGrabbableObject(engine::Ref<PhysicalEquipmentDetails> piece) {
    PhysicalEquipmentDetails* p = piece.get();
    if (!p) return;
    std::optional<int> price = RepairPrice(p->Name);
    if (!price) return;
    AdvancedGameManager* profile = AdvancedGameManager::Instance.get();
    // Checked before Fix, so a piece is not repaired unless it can be paid for. Having exactly the
    // price is enough.
    if (!profile || profile->playerValues.Money < *price) return;
    p->Fix();
    PlayerRig::AnimateHand(InteractionType::Repair);
    profile->Spend(*price);
}

// The piece's transform, name and type are all read here, so destroying its object has to come
// last. A missing audio manager, inventory or task manager skips its own step without stopping the
// rest.
void HeroPlayerScript::GrabTheItemBackToInventory(engine::Ref<PhysicalEquipmentDetails> piece) {
    PhysicalEquipmentDetails* p = piece.get();
    if (!p) return;
    if (AudioManager* audio = AudioManager::Instance.get()) audio->Play_Item_Grab();
    if (InventoryManager* inventory = InventoryManager::Instance.get()) {
        engine::GameObject* placed = &p->gameObject();
        // Empty references are swept out along with the piece, so entries whose objects are gone
        // do not pile up in the list.
        std::erase_if(inventory->CurrentEquipmentList,
                      [placed](const engine::Ref<engine::GameObject>& r) { return !r || r.get() == placed; });
        inventory->RemovefromSystem(&p->transform(), p->Name);
    }
    if (TaskManager* tasks = TaskManager::Instance.get()) tasks->ReverseCheckTask(engine::EnumName(p->equipmentType));
    world().Destroy(&p->gameObject());
}

}  // namespace Corvale
