#pragma once
// What the player is doing; decides what the escape control does. The current value is kept in
// AdvancedGameManager::CurrentMode.
#include <cstdint>

#include "engine/core/registry.h"

namespace Corvale {

enum class Mode : int32_t {
    Free = 0,
    InInventoryLocating = 1,  // placing an object
    InMechanicSelecting = 2,  // tool panel open
    ReadingNote = 3,          // nothing enters it
    InSellerList = 4,         // seller's shop open
};

}  // namespace Corvale

TTU_ENUM_NAMES(Corvale::Mode, "Free", "InInventoryLocating", "InMechanicSelecting", "ReadingNote", "InSellerList");
