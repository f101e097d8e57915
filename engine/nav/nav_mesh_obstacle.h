#pragma once
// Something the crowd's walkers keep clear of without it being one of them: a body that moves by
// its own rules (the player's character controller, say). An upright cylinder of `radius` from
// the object's position up `height`.
//
//   go->AddComponent<engine::NavMeshObstacle>()->radius = 0.45f;
//
// Every navigation update reads where the object is. A walker that comes up to it slows down and
// steps aside where the floor allows, else waits before it; one the obstacle runs into is pushed
// out of its way along the mesh (the obstacle itself is never pushed), so no walker stands inside
// it. It does not change the mesh: paths still lead through it.
#include "engine/core/registry.h"

namespace engine {

class NavMeshSystem;

class NavMeshObstacle : public Component {
public:
    static void Bind(Binder<NavMeshObstacle>& b);
    ~NavMeshObstacle() override;

    float radius = 0.5f;
    float height = 2.0f;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavMeshSystem;
    NavMeshSystem* system_ = nullptr;
    int listIndex_ = -1;  // in the system's obstacle list
};

}  // namespace engine
