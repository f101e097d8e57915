/*
 * Keeps the navigation system's obstacle list in step with enabling, disabling and destruction.
 */
#include "engine/nav/nav_mesh_obstacle.h"

#include "engine/core/world.h"
#include "engine/nav/nav_mesh_system.h"

namespace engine {

void NavMeshObstacle::Bind(Binder<NavMeshObstacle>& b) {
    b.Field("radius", &NavMeshObstacle::radius);
    b.Field("height", &NavMeshObstacle::height);
}

NavMeshObstacle::~NavMeshObstacle() {
    // system_ is null if never enabled or the system died first; after OnDisable, a listIndex_ of
    // -1 makes Unregister return at once.
    if (system_) system_->Unregister(*this);
}

void NavMeshObstacle::OnEnable() {
    system_ = &NavMeshSystem::Of(world());
    system_->Register(*this);
}

void NavMeshObstacle::OnDisable() {
    if (system_) system_->Unregister(*this);
}

}  // namespace engine
