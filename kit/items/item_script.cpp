/*
 * Runs what happens when the player uses an item. Interact is the way in: it applies the repeat
 * guard, lets React do the reaction of the item's kind, then runs the event list, the HUD text and
 * the task reports. Reactions that take time (the bed, the old paper) are routines that go on
 * after Interact has returned. Apart from use, a routine launched in Start blinks the outline, and
 * two methods take the object out of physics and put it back.
 */
#include "kit/items/item_script.h"

#include "engine/anim/animation.h"
#include "engine/core/checks.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/outline.h"
#include "engine/render/renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_outline.h"
#include "kit/audio/audio_manager.h"
#include "kit/doors/box_script.h"
#include "kit/doors/containers.h"
#include "kit/hud/game_canvas.h"
#include "kit/items/item_companions.h"
#include "kit/player/hero_player_script.h"
#include "kit/player/player_rig.h"
#include "kit/profile/advanced_game_manager.h"
#include "kit/tasks/task_manager.h"

namespace Corvale {

void ItemScript::Bind(engine::Binder<ItemScript>& b) {
    b.Field("itemType", &ItemScript::itemType);
    b.Field("Name", &ItemScript::Name);
    b.Field("interactionType", &ItemScript::interactionType);
    b.Field("eventToInvokeWhenInteract", &ItemScript::eventToInvokeWhenInteract);
    b.Field("NeededHandType", &ItemScript::NeededHandType);
    b.Field("isInteracted", &ItemScript::isInteracted);
    b.Field("isHighlightedItem", &ItemScript::isHighlightedItem);
    b.Field("sprite", &ItemScript::sprite);
    b.Field("highlighter", &ItemScript::highlighter);
    b.Field("imageToFill", &ItemScript::imageToFill);
    b.Field("lastTime", &ItemScript::lastTime);
    b.Method("Interact", &ItemScript::Interact);
    b.Method("UpdateSprite", &ItemScript::UpdateSprite);
    b.Method("SetIsHighlighted", &ItemScript::SetIsHighlighted);
    b.Method("UnHighlightRoutine", &ItemScript::UnHighlightRoutine);
    b.Method("DeactivateCollidersAndRigidbody", &ItemScript::DeactivateCollidersAndRigidbody);
    b.Method("ActivateCollidersAndRigidbody", &ItemScript::ActivateCollidersAndRigidbody);
}

void ItemScript::Awake() {
    if (!highlighter) highlighter = GetComponent<engine::Outline>();
}

void ItemScript::Start() {
    if (highlighter) StartRoutine(HighlightRoutine());
}

void ItemScript::OnDestroy() {
    if (HeroPlayerScript* player = HeroPlayerScript::Instance.get()) player->ForgetItem(this);
}

namespace {
// A component of the game on the item's object, reached by its method name (the kit does not
// know the game's types); says whether there was one to call.
bool CallOnItem(engine::GameObject& go, const char* method) { return engine::CallMethod(go, method).called(); }

// The day/night clock of the scene, when there is one.
void AdvanceDay(engine::World& world) {
    // Stops at the first clock that is active and not being destroyed, so one sleep moves the day
    // on once even if the scene holds two clocks. Without a clock nothing happens.
    for (const auto& go : world.objects()) {
        if (go->IsDestroyPending() || !go->activeInHierarchy()) continue;
        for (const auto& c : go->components())
            if (c->TypeName() == "DayNightManager") {
                engine::CallMethod(*c, "Sleep");
                return;
            }
    }
}

void PlayBlinkingImage(const char* clip) {
    if (GameCanvas* hud = GameCanvas::Instance.get()) hud->PlayBlinking(clip);
}
}  // namespace

void ItemScript::Interact() {
    HeroPlayerScript* player = HeroPlayerScript::Instance.get();
    const float now = engine::Time::time();
    if (player) {
        // The time is kept on the player, so the guard spans all items: after a use at 10.0 s,
        // using another item at 10.3 s is dropped whole, events and task reports included, and at
        // 10.5 s it goes through. Without a player there is no guard.
        if (now - player->LastInteractedTime < RepeatGuard) return;
        player->LastInteractedTime = now;
    }

    React();

    // React may already have called Destroy on this object, yet the lines below still read its
    // components and Name. They depend on the object staying alive until this call returns.
    if (auto* outline = GetComponent<engine::UIOutline>()) outline->SetEnabled(false);
    eventToInvokeWhenInteract.Invoke();
    if (GameCanvas* hud = GameCanvas::Instance.get()) hud->SetText(Name);
    if (TaskManager* tasks = TaskManager::Instance.get()) {
        // The row list may change under these calls; the manager walks it safely.
        tasks->CheckTask(engine::EnumName(interactionType));
        tasks->CheckTask(Name);
    }
}

void ItemScript::MissingCompanion(const char* component) const {
    engine::ErrorFrom(*this, engine::EnumName(itemType) + " item without its " + component + " component does nothing.");
}

void ItemScript::React() {
    // A kind whose companion is missing does nothing at all for this use (no sound, nothing
    // destroyed, nothing paid) and says which component it lacks.
    AudioManager* audio = AudioManager::Instance.get();
    HeroPlayerScript* player = HeroPlayerScript::Instance.get();
    switch (itemType) {
        case ItemType::Door:
            if (!CallOnItem(gameObject(), "DoorToggle")) MissingCompanion("Door");
            break;
        case ItemType::Key: {
            auto* key = GetComponent<KeyScript>();
            if (!key) {
                MissingCompanion("KeyScript");
                break;
            }
            if (audio) audio->Play_Item_Grab();
            key->isGrabbed = true;
            if (player) player->Grab_Key(key->KeyID);
            world().Destroy(&gameObject());
            break;
        }
        case ItemType::Cabinet:
            if (auto* cabinet = GetComponent<CabinetScript>())
                cabinet->Open();
            else
                MissingCompanion("CabinetScript");
            break;
        case ItemType::Drawer:
            if (auto* drawer = GetComponent<DrawerScript>())
                drawer->Interact();
            else
                MissingCompanion("DrawerScript");
            break;
        case ItemType::Box:
            if (auto* box = GetComponent<BoxScript>())
                box->Interact();
            else
                MissingCompanion("BoxScript");
            break;
        case ItemType::MedKit:
        case ItemType::Flower:
            if (audio) audio->Play_Item_Grab();
            if (itemType == ItemType::Flower) world().Destroy(&gameObject());
            break;
        case ItemType::Bed:
            StartRoutine(SleepNow());
            break;
        // Neither maintainSteps nor the fill is checked here: one Interact completes the job and
        // removes the item, so the held steps must be counted before the call.
        case ItemType::ItemToMaintain:
            if (audio) audio->Play_Audio_PressAndHoldMaintainDone();
            world().Destroy(&gameObject());
            break;
        case ItemType::NPC:
            if (!CallOnItem(gameObject(), "SpeakwithHero")) MissingCompanion("CivilianController");
            break;
        case ItemType::MoneyBag: {
            auto* gain = GetComponent<GainScript>();
            if (!gain) {
                MissingCompanion("GainScript");
                break;
            }
            // The bag goes only once it has paid: without a profile to pay into it stays.
            AdvancedGameManager* profile = AdvancedGameManager::Instance.get();
            if (!engine::Require(profile, *this, "MoneyBag item has no AdvancedGameManager to pay into; it stays.")) break;
            profile->Get(CollactableType::Money, gain->amount);
            world().Destroy(&gameObject());
            break;
        }
        case ItemType::Seller:
            if (!CallOnItem(gameObject(), "Talk")) MissingCompanion("SellerScript");
            break;
        case ItemType::OldPaper:
            if (audio) audio->Play_audioClip_PaperCrease();
            // Set before the routine starts, because the paper stays in the scene for about 3.1 s
            // more and must not be used a second time meanwhile.
            isInteracted = true;
            StartRoutine(OldPaperAnimate());
            break;
        case ItemType::Note:
        case ItemType::None:
        case ItemType::Shop:
        case ItemType::Bin:
        case ItemType::Equipment:
        case ItemType::Phone:
            break;
    }
}

// Shows a held job's progress as opacity: with 2 of 8 steps done the fill is 1 - 2/8 = 0.75, and
// so is the alpha. Without a fill image the sprite is fully opaque.
void ItemScript::UpdateSprite() {
    engine::SpriteRenderer* renderer = sprite.get();
    if (!renderer) return;
    const engine::Image* fill = imageToFill.get();
    renderer->color.a = fill ? fill->fillAmount : 1.0f;
}

// Darkens the overlay once but does not stop HighlightRoutine, which can light it again. It does
// nothing once isHighlightedItem is false, so call it before SetIsHighlighted(false).
void ItemScript::UnHighlightRoutine() {
    if (!isHighlightedItem) return;
    if (engine::Outline* outline = highlighter.get()) outline->OverlayStrength = 0;
}

void ItemScript::DeactivateCollidersAndRigidbody() {
    auto shapes = gameObject().GetComponentsInChildren<engine::Collider>(true);
    for (engine::Collider* c : shapes) c->SetEnabled(false);
    if (!shapes.empty()) gameObject().SetTag("Untagged");
    if (auto* body = GetComponent<engine::Rigidbody>()) {
        body->SetIsKinematic(true);
        body->SetUseGravity(false);
    }
}

// Not an exact mirror of the method above: the scale becomes 1 and, if there are shapes, the tag
// becomes "Item", whatever they were before. Shapes that were already disabled earlier come on as
// well.
void ItemScript::ActivateCollidersAndRigidbody() {
    transform().SetLocalScale({1, 1, 1});
    auto shapes = gameObject().GetComponentsInChildren<engine::Collider>(true);
    for (engine::Collider* c : shapes) c->SetEnabled(true);
    if (!shapes.empty()) gameObject().SetTag("Item");
    if (auto* body = GetComponent<engine::Rigidbody>()) {
        body->SetIsKinematic(false);
        body->SetUseGravity(true);
    }
}

engine::Routine ItemScript::OldPaperAnimate() {
    if (auto* anim = gameObject().GetComponentInChildren<engine::Animation>()) anim->Play();
    co_await engine::WaitSeconds(1.1);
    // The wait leaves 1.1 s for the animation. All three settings matter for the fall: a kinematic
    // body ignores gravity, and a leftover constraint could hold the paper in place.
    if (auto* body = GetComponent<engine::Rigidbody>()) {
        body->SetIsKinematic(false);
        body->SetUseGravity(true);
        body->SetConstraints(engine::RigidbodyConstraints::None);
    }
    if (transform().childCount() > 1) transform().GetChild(1)->gameObject().SetActive(false);
    co_await engine::WaitSeconds(2.0);
    world().Destroy(&gameObject());
}

// Takes 4.5 s in all: 2.0 s after the first clip starts come the new day and the recovery, then
// 2.5 s for the second clip. Player and look are switched off at the start and on again only at
// the end, so an early exit in between would leave them off.
engine::Routine ItemScript::SleepNow() {
    HeroPlayerScript* player = HeroPlayerScript::Instance.get();
    if (player) player->DeactivatePlayer();
    PlayerRig::SetLookEnabled(false);
    PlayBlinkingImage("GotoSleep");
    co_await engine::WaitSeconds(2.0);

    AdvanceDay(world());
    // Instance is read again after each wait, since the player may have been destroyed meanwhile
    // and the old pointer would dangle.
    if ((player = HeroPlayerScript::Instance.get())) {
        player->Heal();
        player->Rest();
    }
    PlayBlinkingImage("Blink");
    co_await engine::WaitSeconds(2.5);

    if ((player = HeroPlayerScript::Instance.get())) player->ActivatePlayer();
    PlayerRig::SetLookEnabled(true);
}

engine::Routine ItemScript::HighlightRoutine() {
    for (;;) {
        auto* box = GetComponent<engine::BoxCollider>();
        // Tested only at the start of a cycle of 4 s dark and 2 s lit, so an item switched off 1 s
        // into a cycle still blinks once more. DeactivateCollidersAndRigidbody disables the box
        // and thereby ends the routine, which Start launches only once.
        if (!box || !box->enabled() || !isHighlightedItem) co_return;
        co_await engine::WaitRealtime(4.0);
        if (engine::Outline* outline = highlighter.get()) outline->OverlayStrength = 1;
        co_await engine::WaitRealtime(2.0);
        if (engine::Outline* outline = highlighter.get()) outline->OverlayStrength = 0;
    }
}

}  // namespace Corvale
