#pragma once
// An interactable item: what kind of thing it is, which verb the player performs on it, which
// tool hand it needs, the name it reports and the scene callbacks it runs when used. Using it
// (Interact) runs the reaction of its kind, its event list, names it on the HUD and reports two
// words to the task list: the verb's name, then Name.
//
// Companions on the same object give kinds their data: KeyScript (Key), ItemToMaintainScript
// (Build / Clean jobs), GainScript (MoneyBag), DoorScript-like components of the game ("Door",
// called by name), CabinetScript, DrawerScript, BoxScript. A missing companion skips the whole
// reaction (no sound, nothing destroyed or paid) with one error naming the object and the
// component; the event list, HUD text and task words still run.
//
// Lifecycle:
//   Awake      finds the highlighter on the own object when none is set.
//   Start      starts the highlight blinking when there is a highlighter.
//   OnDestroy  the player forgets the item if it was the current interactable.
#include <string>

#include "engine/core/event_list.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "kit/camera/hand_type.h"
#include "kit/items/interaction_type.h"
#include "kit/items/item_type.h"

namespace engine {
class Image;
class Outline;
class SpriteRenderer;
}  // namespace engine

namespace Corvale {

class ItemScript : public engine::Component {
public:
    static void Bind(engine::Binder<ItemScript>& b);

    static constexpr float RepeatGuard = 0.5f;  // game seconds between any two item uses

    // ---- fields (scene) ----
    ItemType itemType = ItemType::Door;
    std::string Name;
    InteractionType interactionType = InteractionType::Grab;
    engine::Multicast eventToInvokeWhenInteract;
    Hand_Type NeededHandType = Hand_Type::Any;
    bool isInteracted = false;  // used up: can no longer be aimed at or triggered
    bool isHighlightedItem = false;
    engine::Ref<engine::SpriteRenderer> sprite;
    engine::Ref<engine::Outline> highlighter;
    engine::Ref<engine::Image> imageToFill;  // press-and-hold progress: 1 nothing done, 0 finished
    float lastTime = 0;
    // Press-and-hold steps done so far, counted whole so a job of d steps ends on exactly its
    // d-th step (a fill lowered by repeated 1/d subtractions drifts past it); the fill shown is
    // 1 - steps / d.
    int maintainSteps = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // ---- operations ----
    void Interact();
    void UpdateSprite();
    void SetIsHighlighted(bool on) { isHighlightedItem = on; }
    void UnHighlightRoutine();
    void DeactivateCollidersAndRigidbody();
    void ActivateCollidersAndRigidbody();

    // Build and Clean items are worked by holding the interact key.
    bool IsPressAndHold() const {
        return interactionType == InteractionType::Build || interactionType == InteractionType::Clean;
    }

    // ---- timed steps ----
    engine::Routine OldPaperAnimate();
    engine::Routine SleepNow();
    engine::Routine HighlightRoutine();

private:
    void React();
    // One error line: this kind needs `component` on its object and it is not there.
    void MissingCompanion(const char* component) const;
};

}  // namespace Corvale
