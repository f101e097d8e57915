/*
 * Keeps the navigation system's count of enabled sources and marks its mesh dirty on each switch,
 * so the next update or query rebuilds it.
 */
#include "engine/nav/nav_mesh_source.h"

#include "engine/core/world.h"
#include "engine/nav/nav_mesh_system.h"

namespace engine {

void NavMeshSource::Bind(Binder<NavMeshSource>& b) {
    b.Field("size", &NavMeshSource::size);
    b.Field("center", &NavMeshSource::center);
    b.Field("area", &NavMeshSource::area);
}

void NavMeshSource::OnEnable() {
    NavMeshSystem& nav = NavMeshSystem::Of(world());
    ++nav.enabledSources_;
    nav.MarkDirty();
}

void NavMeshSource::OnDisable() {
    // Looked up by pointer, since the world may have no navigation system; then no count needs
    // lowering.
    if (NavMeshSystem* nav = world().FindSystem<NavMeshSystem>()) {
        --nav->enabledSources_;
        nav->MarkDirty();
    }
}

}  // namespace engine
