/*
 * Takes thrown boxes out of play when they enter the trigger. The bin's own item is checked first,
 * then the entering object, and a failed check leaves the box untouched. There is no counter: the
 * active flags of the level objects are the fill state.
 */
#include "kit/doors/bin_script.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "kit/doors/box_script.h"
#include "kit/items/item_script.h"

namespace Corvale {

void BinScript::Bind(engine::Binder<BinScript>& b) {
    b.Field("trashBags", &BinScript::trashBags);
    b.Field("Boxes", &BinScript::Boxes);
    b.Field("accepts", &BinScript::accepts);
}

void BinScript::OnTriggerEnter(engine::Collider& other) {
    ItemScript* bin = GetComponent<ItemScript>();
    if (!bin || !bin->enabled()) return;
    engine::GameObject& entering = other.gameObject();
    if (!entering.CompareTag("Item")) return;
    ItemScript* item = entering.GetComponent<ItemScript>();
    BoxScript* box = entering.GetComponent<BoxScript>();
    if (!item || item->itemType != ItemType::Box || !box) return;
    engine::Rigidbody* body = box->rigidbody.get();
    if (!body || body->isKinematic()) return;
    if (!accepts.empty() && std::find(accepts.begin(), accepts.end(), item->Name) == accepts.end()) return;

    bin->eventToInvokeWhenInteract.Invoke();
    std::vector<engine::Ref<engine::GameObject>>* levels = nullptr;
    if (item->Name == "Box")
        levels = &Boxes;
    else if (item->Name == "Plastic Barrel Trash")
        levels = &trashBags;
    // With fewer than two entries no level shows, not even the first. With two, the first box
    // switches on entry 0, the second finds it active and switches on entry 1, and a third changes
    // nothing more.
    if (levels && levels->size() >= 2) {
        engine::GameObject* lower = (*levels)[0].get();
        engine::GameObject* upper = (*levels)[1].get();
        if (lower && lower->activeSelf()) {
            if (upper) upper->SetActive(true);
        } else if (lower) {
            lower->SetActive(true);
        }
    }
    world().Destroy(&entering);
}

}  // namespace Corvale
