#pragma once
// The verb an item offers. The value's name is also the word the item reports to the task list;
// Build and Clean make the item a press-and-hold job.
#include <cstdint>

#include "engine/core/registry.h"

namespace Corvale {

enum class InteractionType : int32_t {
    Grab = 0,
    Sleep = 1,
    Carry = 2,
    Read = 3,
    Open = 4,
    Clean = 5,
    Talk = 6,
    Design = 7,
    Sit = 8,
    Repair = 9,
    None = 10,
    Follow = 11,
    Remove = 12,
    Interact = 13,
    Build = 14,
};

}  // namespace Corvale

TTU_ENUM_NAMES(Corvale::InteractionType, "Grab", "Sleep", "Carry", "Read", "Open", "Clean", "Talk", "Design", "Sit",
               "Repair", "None", "Follow", "Remove", "Interact", "Build");
