#pragma once
// The tool in the first-person hands. Items name the hand they need; Any accepts whatever is
// held and is never held itself.
#include <cstdint>

#include "engine/core/registry.h"

namespace Corvale {

enum class Hand_Type : int32_t {
    Free = 0,    // empty hands
    Repair = 1,  // wrench
    Build = 2,   // hammer
    Clean = 3,   // broom
    Any = 4,
};

}  // namespace Corvale

TTU_ENUM_NAMES(Corvale::Hand_Type, "Free", "Repair", "Build", "Clean", "Any");
