#pragma once

namespace Corvale {

// Registers every component type of the simulation kit with the names scenes use.
void RegisterKitTypes();

}  // namespace Corvale
