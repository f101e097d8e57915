#pragma once
// The kind of value a pickup or a reward adds to the player's profile (spelled so).
#include "engine/core/registry.h"

namespace Corvale {

enum class CollactableType { Money = 0, Experience = 1 };

}  // namespace Corvale

TTU_ENUM_NAMES(Corvale::CollactableType, "Money", "Experience");
