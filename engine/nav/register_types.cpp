/*
 * Puts the agent, source and obstacle components into the component registry in one call.
 */
#include "engine/nav/register_types.h"

#include "engine/core/registry.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_obstacle.h"
#include "engine/nav/nav_mesh_source.h"

namespace engine {

void RegisterNavTypes() {
    // Scenes store these strings, so keep them unchanged even if a class is renamed.
    RegisterComponent<NavMeshAgent>("NavMeshAgent");
    RegisterComponent<NavMeshSource>("NavMeshSource");
    RegisterComponent<NavMeshObstacle>("NavMeshObstacle");
}

}  // namespace engine
