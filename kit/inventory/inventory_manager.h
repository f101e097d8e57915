#pragma once
// The equipment the player can own and place: one list of rows (EquipmentScript) serving the
// seller's shop and the player's inventory, the hologram that follows the crosshair while a
// piece is being placed, and the saved placements with their rebuild.
//
// Store keys, for a piece named N and a slot number i written in decimal right after the name:
//   N                   int    default 0    owned count
//   N "_Count"          int    default -1   highest slot used so far (never lowered)
//   N i "_PosX/Y/Z"     float                world position of the copy in slot i
//   N i "_RotX/Y/Z"     float                world rotation, Euler degrees
//   N i "_ScaleX/Y/Z"   float                local scale
//   N i "_Health"       int                  health of the copy in slot i (the piece's own key)
// A slot is live while its three position keys exist; taking a piece back deletes its nine
// keys. These keys last as long as the money: proceeding to the next flight keeps them
// (OwnsKey), only a new session clears them. Because the slot number follows the name directly, a piece named like another plus a
// number ("Lamp" and "Lamp1") would share keys; such pairs are reported at start-up.
//
// Lifecycle:
//   Awake   takes the class-wide Instance slot (every instance does); reports colliding names.
//   Start   builds the shop rows (LoadAllObjects).
//   Update  moves, turns and places the hologram while the mode is InInventoryLocating.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/registry.h"
#include "kit/inventory/inventory_mode.h"

namespace engine {
class Store;
}

namespace Corvale {

class EquipmentScript;
class ObjectPlacing;
class PhysicalEquipmentDetails;

class InventoryManager : public engine::Component {
public:
    static inline engine::Ref<InventoryManager> Instance;
    static void Bind(engine::Binder<InventoryManager>& b);

    static constexpr float PlacingReach = 6.0f;

    // ---- fields (scene) ----
    std::vector<engine::Ref<PhysicalEquipmentDetails>> Equipments;  // row order
    std::vector<engine::Ref<EquipmentScript>> Inventories;
    engine::Ref<engine::GameObject> EquipmentRowTemplate;
    engine::Ref<engine::GameObject> Container_Decoration;
    engine::Ref<engine::GameObject> Container_Poster;
    engine::LayerMask layermask = engine::LayerMask::Everything();
    engine::Ref<engine::GameObject> CreatedObject;  // the hologram
    engine::Ref<engine::GameObject> Panel_LocatingInfo;
    engine::Ref<EquipmentScript> currentEquipment;
    engine::Ref<engine::GameObject> shop;  // parent of the placed pieces
    engine::Ref<engine::GameObject> buildParticle;
    std::vector<engine::Ref<engine::GameObject>> CurrentEquipmentList;
    InventoryMode inventoryMode = InventoryMode::SellerShopIsOpen;
    engine::Ref<ObjectPlacing> currentPlacingScript;
    float HologramOffset = 10;  // pixels below the crosshair

    void Awake() override;
    void Start() override;
    void Update() override;

    // ---- operations ----
    void LoadAllObjects();
    void LoadMyInventory();
    void Use(engine::Ref<EquipmentScript> row);
    void CancelLocating();
    void SavetoSystem(engine::Ref<engine::GameObject> placed, engine::Ref<EquipmentScript> row);
    // Stands up every saved placement that is not standing yet (a piece already in
    // CurrentEquipmentList for its slot is left as it is, so calling it again adds nothing).
    void LoadBuiltObjects();
    void RemovefromSystem(engine::TransformRef placed, const std::string& name);

    // The first row whose piece has this name; none without one.
    EquipmentScript* FindRow(const std::string& name) const;

    // Pairs of names whose saved keys can coincide (one is the other followed by a number).
    static std::vector<std::pair<std::string, std::string>> CollidingNames(const std::vector<std::string>& names);
    static std::string SlotKey(const std::string& name, int slot, const char* field);
    // Whether `key` is one of the store keys of the piece named `name` (its owned count, its
    // slot counter, or a field of one of its slots).
    static bool IsPieceKey(const std::string& key, const std::string& name);
    // Whether `key` belongs to a piece of Equipments: what the player bought and placed.
    bool OwnsKey(const std::string& key) const;
    static bool SlotIsLive(const engine::Store& store, const std::string& name, int slot);

private:
    bool IsStanding(const std::string& name, int slot) const;
    void PlacingStep();
    void FixInPlace();
    void ReportCollidingNames() const;
};

}  // namespace Corvale
