#pragma once
#include <cstdint>

#include "engine/core/registry.h"

namespace Corvale {

// Which of the two views the equipment rows show.
enum class InventoryMode : int32_t {
    SellerShopIsOpen = 0,
    PlayerInventoryIsOpen = 1,
};

}  // namespace Corvale

TTU_ENUM_NAMES(Corvale::InventoryMode, "SellerShopIsOpen", "PlayerInventoryIsOpen");
