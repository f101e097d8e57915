/*
 * Builds the equipment rows, lets the player aim a hologram of a chosen piece and fix it in place,
 * and keeps placed pieces in the store so they can be rebuilt. Use creates the hologram, Update
 * moves it through PlacingStep, and either FixInPlace or CancelLocating ends the placing.
 * CreatedObject, currentPlacingScript and currentEquipment describe that one placing and are set
 * and cleared together. Placed pieces are saved in numbered slots per equipment name.
 * LoadAllObjects must have filled Inventories before LoadMyInventory, LoadBuiltObjects or
 * RemovefromSystem can find a row.
 */
#include "kit/inventory/inventory_manager.h"

#include <cctype>

#include "engine/core/log.h"
#include "engine/core/singleton.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/scene/instantiate.h"
#include "engine/store/store.h"
#include "engine/ui/rect_transform.h"
#include "kit/camera/fps_hand_rotator.h"
#include "kit/hud/game_canvas.h"
#include "kit/inventory/equipment_script.h"
#include "kit/inventory/object_placing.h"
#include "kit/items/physical_equipment_details.h"
#include "kit/player/player_rig.h"
#include "kit/tasks/task_manager.h"

namespace Corvale {

void InventoryManager::Bind(engine::Binder<InventoryManager>& b) {
    b.Field("Equipments", &InventoryManager::Equipments);
    b.Field("Inventories", &InventoryManager::Inventories);
    b.Field("EquipmentRowTemplate", &InventoryManager::EquipmentRowTemplate);
    b.Field("Container_Decoration", &InventoryManager::Container_Decoration);
    b.Field("Container_Poster", &InventoryManager::Container_Poster);
    b.Field("layermask", &InventoryManager::layermask);
    b.Field("Panel_LocatingInfo", &InventoryManager::Panel_LocatingInfo);
    b.Field("shop", &InventoryManager::shop);
    b.Field("buildParticle", &InventoryManager::buildParticle);
    b.Field("inventoryMode", &InventoryManager::inventoryMode);
    b.Field("HologramOffset", &InventoryManager::HologramOffset);
    b.Method("LoadAllObjects", &InventoryManager::LoadAllObjects);
    b.Method("LoadMyInventory", &InventoryManager::LoadMyInventory);
    b.Method("Use", &InventoryManager::Use);
    b.Method("CancelLocating", &InventoryManager::CancelLocating);
    b.Method("SavetoSystem", &InventoryManager::SavetoSystem);
    b.Method("LoadBuiltObjects", &InventoryManager::LoadBuiltObjects);
    b.Method("RemovefromSystem", &InventoryManager::RemovefromSystem);
}

// Joins the parts with no separator before the number: "Lamp", 3 and "_PosX" give "Lamp3_PosX".
// That is why names ending in digits can clash, see CollidingNames.
std::string InventoryManager::SlotKey(const std::string& name, int slot, const char* field) {
    return name + std::to_string(slot) + field;
}

// Accepts the bare name (owned count), the name with "_Count", and the name with a slot number and
// a known field. For "Lamp", the key "Lamp12_RotY" matches, but "Lampshade" fails for want of
// digits and "Lamp12" for want of a field.
bool InventoryManager::IsPieceKey(const std::string& key, const std::string& name) {
    // An empty name is a prefix of every key, so it is refused outright.
    if (name.empty() || key.compare(0, name.size(), name) != 0) return false;
    const std::string rest = key.substr(name.size());
    if (rest.empty() || rest == "_Count") return true;
    size_t digits = 0;
    while (digits < rest.size() && std::isdigit(static_cast<unsigned char>(rest[digits]))) ++digits;
    if (digits == 0) return false;
    const std::string field = rest.substr(digits);
    for (const char* f : {"_PosX", "_PosY", "_PosZ", "_RotX", "_RotY", "_RotZ", "_ScaleX", "_ScaleY", "_ScaleZ", "_Health"})
        if (field == f) return true;
    return false;
}

// Goes by Equipments, not by the rows, so it also answers before LoadAllObjects has run.
bool InventoryManager::OwnsKey(const std::string& key) const {
    for (const auto& piece : Equipments)
        if (const PhysicalEquipmentDetails* p = piece.get(); p && IsPieceKey(key, p->Name)) return true;
    return false;
}

// Tells whether a slot already has its object in the scene, by the equipmentIndex that
// SavetoSystem and LoadBuiltObjects write. An object waiting to be destroyed does not count, so
// its slot can be rebuilt at once.
bool InventoryManager::IsStanding(const std::string& name, int slot) const {
    for (const auto& ref : CurrentEquipmentList) {
        const engine::GameObject* go = ref.get();
        if (!go || go->IsDestroyPending()) continue;
        const auto* piece = go->GetComponent<PhysicalEquipmentDetails>();
        if (piece && piece->Name == name && piece->equipmentIndex == slot) return true;
    }
    return false;
}

// A slot needs all three position keys. RemovefromSystem deletes them, which leaves a gap in the
// numbering that loops up to "_Count" must skip.
bool InventoryManager::SlotIsLive(const engine::Store& store, const std::string& name, int slot) {
    // By the keys' presence: a piece standing at a coordinate of exactly 0 is still placed.
    return store.HasKey(SlotKey(name, slot, "_PosX")) && store.HasKey(SlotKey(name, slot, "_PosY")) &&
           store.HasKey(SlotKey(name, slot, "_PosZ"));
}

std::vector<std::pair<std::string, std::string>> InventoryManager::CollidingNames(const std::vector<std::string>& names) {
    // "A" + i and "B" + j give the same text when B is A followed by digits that can begin a
    // slot number (not "0", which a slot number never starts with unless it is 0 itself).
    std::vector<std::pair<std::string, std::string>> out;
    // Tries both orders of every pair, so a clash is found whichever name is listed first, and is
    // reported once.
    for (size_t a = 0; a < names.size(); ++a)
        for (size_t b = 0; b < names.size(); ++b) {
            const std::string& shorter = names[a];
            const std::string& longer = names[b];
            // The longer name must be strictly longer, so rest is never empty and rest[0] below
            // can be read.
            if (a == b || longer.size() <= shorter.size() || longer.compare(0, shorter.size(), shorter) != 0) continue;
            const std::string rest = longer.substr(shorter.size());
            bool digits = true;
            for (char ch : rest) digits = digits && std::isdigit(static_cast<unsigned char>(ch));
            // "Lamp" and "Lamp1" are reported because the rest is "1"; "Lamp" and "Lamp0" are not,
            // nor are "Lamp" and "Lamp1b".
            if (digits && rest[0] != '0') out.emplace_back(shorter, longer);
        }
    return out;
}

// Logs each clash and carries on. With "Lamp" and "Lamp1" the message says that slot 2 of "Lamp1"
// is slot 12 of "Lamp", since both begin their keys with "Lamp12".
void InventoryManager::ReportCollidingNames() const {
    std::vector<std::string> names;
    for (const auto& piece : Equipments)
        if (PhysicalEquipmentDetails* p = piece.get()) names.push_back(p->Name);
    for (const auto& [a, b] : CollidingNames(names))
        engine::Log::Error("InventoryManager on " + gameObject().Path() + ": equipment names \"" + a + "\" and \"" + b +
                           "\" share saved keys (\"" + b + "\" slot 2 is \"" + a + "\" slot " +
                           b.substr(a.size()) + "2); rename one of them");
}

void InventoryManager::Awake() {
    engine::ClaimSingleton(Instance, this);
    ReportCollidingNames();
}

void InventoryManager::Start() { LoadAllObjects(); }

void InventoryManager::LoadAllObjects() {
    // Set before the rows are made, because AssignDetails repaints each one according to this
    // mode.
    inventoryMode = InventoryMode::SellerShopIsOpen;
    Inventories.clear();
    // Empties both containers completely, including children that were not created here.
    for (const auto* container : {&Container_Decoration, &Container_Poster})
        if (engine::GameObject* parent = container->get())
            for (engine::Transform* child : parent->transform().children()) world().Destroy(&child->gameObject());
    engine::GameObject* rowTemplate = EquipmentRowTemplate.get();
    // Without a template the list stays empty, as the old rows are already gone.
    if (!rowTemplate) return;
    for (const auto& piece : Equipments) {
        PhysicalEquipmentDetails* p = piece.get();
        if (!p) continue;
        engine::GameObject* parent = nullptr;
        switch (p->equipmentType) {
            case EquipmentType::Decoration: parent = Container_Decoration.get(); break;
            case EquipmentType::Poster: parent = Container_Poster.get(); break;
        }
        // A piece whose container is not set gets no row, and therefore cannot be found by FindRow
        // or rebuilt by LoadBuiltObjects.
        if (!parent) continue;
        engine::GameObject* rowObject = engine::Instantiate(*rowTemplate, &parent->transform());
        // Lets the template itself be kept inactive in the scene.
        rowObject->SetActive(true);
        auto* row = rowObject->GetComponent<EquipmentScript>();
        if (!row) continue;
        row->AssignDetails(piece);
        Inventories.emplace_back(row);
    }
}

// Reuses the rows of LoadAllObjects instead of building new ones. The mode has to change first,
// since Refresh reads it; rows with nothing owned then hide themselves.
void InventoryManager::LoadMyInventory() {
    inventoryMode = InventoryMode::PlayerInventoryIsOpen;
    for (const auto& row : Inventories)
        if (EquipmentScript* r = row.get()) r->Refresh();
}

// Starts placing one piece of the row. Nothing is taken from the owned count yet; that happens in
// FixInPlace, so cancelling needs no refund.
void InventoryManager::Use(engine::Ref<EquipmentScript> row) {
    EquipmentScript* r = row.get();
    if (!r || !r->EquipmentDetail) return;
    // Reads the count from the store again, so the check below does not rely on an old number.
    r->Activate();
    if (r->CurrentInStorage <= 0) return;
    // Only one hologram exists at a time. This has to run before the new one is stored, because it
    // destroys CreatedObject and clears all three references.
    if (CreatedObject) CancelLocating();
    PlayerRig::SwitchHand(Hand_Type::Build);
    // The hologram is a full copy of the piece, and the same object later becomes the placed one.
    engine::GameObject* hologram = engine::Instantiate(r->EquipmentDetail->gameObject(), nullptr);
    hologram->SetLayer(engine::LayerMask::NameToLayer("Hologram"));
    CreatedObject = hologram;
    currentPlacingScript = hologram->GetComponent<ObjectPlacing>();
    currentEquipment = r;
    if (engine::GameObject* hint = Panel_LocatingInfo.get()) hint->SetActive(true);
    if (GameCanvas* hud = GameCanvas::Instance.get()) hud->Hide_Panel_SellerShop();
    SetMode(Mode::InInventoryLocating);
}

// Drops the hologram without touching the store. Each reference is checked, so it also works when
// nothing is being placed.
void InventoryManager::CancelLocating() {
    SetMode(Mode::Free);
    if (engine::GameObject* hologram = CreatedObject.get()) world().Destroy(hologram);
    if (engine::GameObject* hint = Panel_LocatingInfo.get()) hint->SetActive(false);
    CreatedObject = nullptr;
    currentPlacingScript = nullptr;
    currentEquipment = nullptr;
}

// Both conditions are needed: PlacingStep uses the hologram without checking it for null.
void InventoryManager::Update() {
    if (CurrentMode() == Mode::InInventoryLocating && CreatedObject) PlacingStep();
}

void InventoryManager::PlacingStep() {
    engine::GameObject* hologram = CreatedObject.get();
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    // The middle of the view is the fallback aim; the crosshair's position replaces it when there
    // is one.
    engine::Vector3 point = cam->ViewportToScreenPoint({0.5f, 0.5f, 0});
    GameCanvas* hud = GameCanvas::Instance.get();
    if (engine::GameObject* crosshair = hud ? hud->Crosshair.get() : nullptr)
        if (auto* rect = crosshair->GetComponent<engine::RectTransform>()) point = rect->position();
    // A positive offset aims lower: from y 540 an offset of 100 gives 440.
    point.y -= HologramOffset;  // screen y runs up
    // All hits are collected, since the ray may meet shop-tagged objects or the hologram itself
    // before a usable surface.
    const std::vector<engine::RaycastHit> hits =
        engine::Physics::RaycastAll(cam->ScreenPointToRay(point), PlacingReach, layermask);

    auto* piece = hologram->GetComponent<PhysicalEquipmentDetails>();
    const bool poster = piece && piece->equipmentType == EquipmentType::Poster;
    for (const engine::RaycastHit& hit : hits) {
        engine::GameObject& hitObject = hit.collider->gameObject();
        // Without the second test the hologram would be positioned on its own colliders.
        if (hitObject.CompareTag("Shop") || hitObject.transform().IsChildOf(hologram->transform())) continue;
        // A poster sits exactly where the ray hits. Other pieces take x and z from the hit but
        // their height from the origin of the object hit, so a hit at y 0.3 on a floor with its
        // origin at 0 puts the piece at 0.
        if (poster)
            hologram->transform().SetPosition(hit.point);
        else
            hologram->transform().SetPosition({hit.point.x, hitObject.transform().position().y, hit.point.z});
        hologram->SetActive(true);
        // A wheel reading of 0.1 turns the piece by 10 degrees, about z for a poster and about y
        // for the rest.
        const float turn = engine::Input::GetAxis("Mouse ScrollWheel") * 100;
        hologram->transform().Rotate(poster ? engine::Vector3{0, 0, turn} : engine::Vector3{0, turn, 0});
    }
    // Hiding does not end the placing: this Update goes on, and the next usable hit switches the
    // hologram on again.
    if (hits.empty() || (hits.size() == 1 && hits[0].collider->gameObject().CompareTag("Shop"))) hologram->SetActive(false);

    ObjectPlacing* placing = currentPlacingScript.get();
    // FixInPlace uses the placing component unchecked, so a hologram without one must not get past
    // this test.
    if (engine::Input::GetMouseButtonDown(0) && placing && placing->CanLocate) FixInPlace();
}

// Turns the hologram into the placed piece: it loses its placing parts, is saved to a slot and is
// taken off the owned count.
void InventoryManager::FixInPlace() {
    engine::GameObject* placed = CreatedObject.get();
    ObjectPlacing* placing = currentPlacingScript.get();
    SetMode(Mode::Free);
    // Done before saving, so that the local scale SavetoSystem writes is relative to the shop, the
    // same parent LoadBuiltObjects applies it under.
    if (engine::GameObject* parent = shop.get()) placed->transform().SetParent(&parent->transform(), true);
    placed->SetLayer(engine::Layer());
    if (engine::GameObject* effect = buildParticle.get())
        engine::Instantiate(*effect, placed->transform().position(), engine::Quaternion::identity());
    // The collider and the body are reached through the placing component, so both are handled
    // before that component is destroyed.
    if (engine::Collider* shape = placing->Collider_HasTrigger_Placing.get()) shape->SetIsTrigger(false);
    if (engine::Rigidbody* body = placing->Rigidbody_Placing.get()) world().Destroy(body);
    world().Destroy(placing);
    if (engine::GameObject* hint = Panel_LocatingInfo.get()) hint->SetActive(false);

    if (TaskManager* tasks = TaskManager::Instance.get()) {
        // Reports twice, first the name of the piece's type and then the general "Build", so a
        // task can ask for either.
        if (auto* piece = placed->GetComponent<PhysicalEquipmentDetails>())
            tasks->CheckTask(engine::EnumName(piece->equipmentType));
        tasks->CheckTask("Build");
    }
    PlayerRig::AnimateHand(InteractionType::None);
    if (FPSHandRotator* hands = FPSHandRotator::Instance.get()) hands->StartSwitch_Hand_InTime(Hand_Type::Free, 1.5f);

    EquipmentScript* row = currentEquipment.get();
    // The slot is saved before the owned count drops, each with its own save, so a stop in between
    // cannot lose the piece.
    SavetoSystem(placed, currentEquipment);
    if (row) row->DecreaseItFromInventory();
    // Together with the index set by SavetoSystem, this entry keeps LoadBuiltObjects from creating
    // a second copy.
    CurrentEquipmentList.emplace_back(placed);
    // Only the references are let go, not the object. If CreatedObject stayed set, the next Use
    // would cancel it and destroy the placed piece.
    CreatedObject = nullptr;
    currentPlacingScript = nullptr;
    currentEquipment = nullptr;
}

// Writes the piece to a new slot after the last one. Position and rotation are read in world
// terms, scale in local terms.
void InventoryManager::SavetoSystem(engine::Ref<engine::GameObject> placed, engine::Ref<EquipmentScript> row) {
    engine::GameObject* go = placed.get();
    EquipmentScript* r = row.get();
    if (!go || !r || !r->EquipmentDetail) return;
    const std::string name = r->EquipmentDetail->Name;
    engine::Store& store = engine::StoreOf(world());
    // Despite its name, "_Count" holds the last slot number: missing reads as -1, so the first
    // piece gets slot 0, and after three pieces it holds 2. Numbers freed by removal are not used
    // again.
    const int slot = store.GetInt(name + "_Count", -1) + 1;
    store.SetInt(name + "_Count", slot);
    const engine::Transform& t = go->transform();
    const engine::Vector3 pos = t.position();
    const engine::Vector3 rot = t.eulerAngles();
    const engine::Vector3 scale = t.localScale();
    store.SetFloat(SlotKey(name, slot, "_PosX"), pos.x);
    store.SetFloat(SlotKey(name, slot, "_PosY"), pos.y);
    store.SetFloat(SlotKey(name, slot, "_PosZ"), pos.z);
    store.SetFloat(SlotKey(name, slot, "_RotX"), rot.x);
    store.SetFloat(SlotKey(name, slot, "_RotY"), rot.y);
    store.SetFloat(SlotKey(name, slot, "_RotZ"), rot.z);
    store.SetFloat(SlotKey(name, slot, "_ScaleX"), scale.x);
    store.SetFloat(SlotKey(name, slot, "_ScaleY"), scale.y);
    store.SetFloat(SlotKey(name, slot, "_ScaleZ"), scale.z);
    if (auto* piece = go->GetComponent<PhysicalEquipmentDetails>()) piece->equipmentIndex = slot;
    store.Save();
}

// Recreates saved pieces that are not in the scene. It can be called repeatedly, since slots that
// already stand are skipped.
void InventoryManager::LoadBuiltObjects() {
    engine::Store& store = engine::StoreOf(world());
    // Entries whose object is gone or going are dropped first, so the list does not grow with dead
    // references.
    std::erase_if(CurrentEquipmentList,
                  [](const engine::Ref<engine::GameObject>& r) { return !r || r->IsDestroyPending(); });
    for (const auto& row : Inventories) {
        EquipmentScript* r = row.get();
        if (!r || !r->EquipmentDetail) continue;
        const std::string name = r->EquipmentDetail->Name;
        const int last = store.GetInt(name + "_Count", -1);
        for (int slot = 0; slot <= last; ++slot) {
            if (!SlotIsLive(store, name, slot) || IsStanding(name, slot)) continue;
            auto f = [&](const char* field) { return store.GetFloat(SlotKey(name, slot, field)); };
            const engine::Vector3 pos{f("_PosX"), f("_PosY"), f("_PosZ")};
            const engine::Vector3 rot{f("_RotX"), f("_RotY"), f("_RotZ")};
            const engine::Vector3 scale{f("_ScaleX"), f("_ScaleY"), f("_ScaleZ")};
            engine::Transform* parent = shop ? &shop->transform() : nullptr;
            engine::GameObject* copy =
                engine::Instantiate(r->EquipmentDetail->gameObject(), pos, engine::Quaternion::Euler(rot), parent);
            copy->SetActive(true);
            copy->SetLayer(engine::Layer());
            // The same change from hologram to solid piece that FixInPlace makes, needed because
            // the copy comes from the untouched template.
            if (auto* placing = copy->GetComponent<ObjectPlacing>()) {
                if (engine::Collider* shape = placing->Collider_HasTrigger_Placing.get()) shape->SetIsTrigger(false);
                if (engine::Rigidbody* body = placing->Rigidbody_Placing.get()) world().Destroy(body);
                world().Destroy(placing);
            }
            // Set once the copy is under its parent, as the saved value is a local scale.
            copy->transform().SetLocalScale(scale);
            if (auto* piece = copy->GetComponent<PhysicalEquipmentDetails>()) {
                // Assigned before LoadProfile, so the copy already carries its slot number when
                // that runs.
                piece->equipmentIndex = slot;
                piece->LoadProfile();
            }
            CurrentEquipmentList.emplace_back(copy);
        }
    }
}

// Returns the first row with this name, or null when none has it.
EquipmentScript* InventoryManager::FindRow(const std::string& name) const {
    for (const auto& row : Inventories)
        if (EquipmentScript* r = row.get(); r && r->EquipmentDetail && r->EquipmentDetail->Name == name) return r;
    return nullptr;
}

// Clears the saved slot of a placed piece, found by name and position. The scene object and the
// owned count are left to the caller.
void InventoryManager::RemovefromSystem(engine::TransformRef placed, const std::string& name) {
    engine::Transform* t = placed.get();
    if (!t || !FindRow(name)) return;
    engine::Store& store = engine::StoreOf(world());
    const engine::Vector3 pos = t->position();
    const int last = store.GetInt(name + "_Count", -1);
    for (int slot = 0; slot <= last; ++slot) {
        if (!SlotIsLive(store, name, slot)) continue;
        // Compares exactly, with no tolerance: a piece that has moved since it was saved or loaded
        // matches no slot and stays in the store.
        if (store.GetFloat(SlotKey(name, slot, "_PosX")) != pos.x || store.GetFloat(SlotKey(name, slot, "_PosY")) != pos.y ||
            store.GetFloat(SlotKey(name, slot, "_PosZ")) != pos.z)
            continue;
        // "_Count" is left as it is, so the other slots keep their numbers and this one becomes a
        // gap.
        for (const char* field : {"_PosX", "_PosY", "_PosZ", "_RotX", "_RotY", "_RotZ", "_ScaleX", "_ScaleY", "_ScaleZ"})
            store.DeleteKey(SlotKey(name, slot, field));
        // The loop goes on after a match, so several slots saved at the same position are all
        // cleared.
        store.Save();
    }
}

}  // namespace Corvale
