#pragma once
// Static geometry for the navigation mesh: one box on a game object, in the object's space
// (centre and size are scaled, rotated and moved by the object's world transform).
//
// A walkable box contributes its upward-facing surfaces as floor; a not-walkable box is an
// obstacle: its volume blocks the floor underneath and nothing on it can be walked. Several
// sources may sit on one object.
//
// Sources are read when the navigation mesh is built. Switching one on or off (or destroying
// it) marks the mesh for a rebuild at the next navigation update; moving a source or changing
// its fields does not, call engine::BuildNavMesh for that.
#include "engine/core/registry.h"

namespace engine {

enum class NavArea { Walkable, NotWalkable };

}  // namespace engine

TTU_ENUM_NAMES(engine::NavArea, "Walkable", "NotWalkable");

namespace engine {

class NavMeshSource : public Component {
public:
    static void Bind(Binder<NavMeshSource>& b);

    Vector3 size{1, 1, 1};
    Vector3 center{};
    NavArea area = NavArea::Walkable;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
