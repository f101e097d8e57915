#pragma once
// The kinds of interactable items, and how a piece of equipment is placed. An item's kind picks
// its reaction when the player uses it.
#include <cstdint>

#include "engine/core/registry.h"

namespace Corvale {

enum class ItemType : int32_t {
    Door = 0,
    Key = 1,
    Note = 2,
    Cabinet = 3,
    None = 4,
    Drawer = 5,
    Box = 6,
    MedKit = 7,
    Bed = 8,
    ItemToMaintain = 9,
    NPC = 10,
    Shop = 11,
    MoneyBag = 12,
    Seller = 13,
    Bin = 14,
    Equipment = 15,
    OldPaper = 16,
    Phone = 17,
    Flower = 18,
};

// The value's name is also a word reported to the task list.
enum class EquipmentType : int32_t {
    Decoration = 0,  // stands on the floor
    Poster = 1,      // hangs on a wall
};

}  // namespace Corvale

TTU_ENUM_NAMES(Corvale::ItemType, "Door", "Key", "Note", "Cabinet", "None", "Drawer", "Box", "MedKit", "Bed",
               "ItemToMaintain", "NPC", "Shop", "MoneyBag", "Seller", "Bin", "Equipment", "OldPaper", "Phone",
               "Flower");
TTU_ENUM_NAMES(Corvale::EquipmentType, "Decoration", "Poster");
