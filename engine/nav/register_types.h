#pragma once

namespace engine {

// Registers the navigation components by the names scene files use: "NavMeshAgent" and
// "NavMeshSource". Safe to call more than once.
void RegisterNavTypes();

}  // namespace engine
