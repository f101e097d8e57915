#pragma once
// Small scenes for the navigation tests: boxes for floors and obstacles, agents on them.
#include <string>

#include "engine/core/world.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_source.h"
#include "engine/nav/nav_mesh_system.h"

namespace navtest {

using engine::GameObject;
using engine::NavArea;
using engine::NavMeshAgent;
using engine::NavMeshSettings;
using engine::NavMeshSource;
using engine::NavMeshSystem;
using engine::Quaternion;
using engine::Vector3;

// A box whose top face is at pos.y + size.y / 2 (a floor of thickness size.y).
inline GameObject* Box(engine::World& w, const std::string& name, Vector3 pos, Vector3 size,
                       NavArea area = NavArea::Walkable, Quaternion rot = Quaternion::identity()) {
    GameObject* go = w.CreateGameObject(name);
    go->transform().SetPositionAndRotation(pos, rot);
    auto* s = go->AddComponent<NavMeshSource>();
    s->size = size;
    s->area = area;
    return go;
}

// A flat floor centred at x, z with its walkable top at y = 0.
inline GameObject* Floor(engine::World& w, float cx, float cz, float sx, float sz, const std::string& name = "Floor") {
    return Box(w, name, {cx, -0.1f, cz}, {sx, 0.2f, sz});
}

inline NavMeshAgent* Agent(engine::World& w, const std::string& name, Vector3 pos) {
    GameObject* go = w.CreateGameObject(name);
    go->transform().SetPosition(pos);
    return go->AddComponent<NavMeshAgent>();
}

// The walk most agent tests start from: a 12 x 4 m floor and an agent at x = -5 already sent
// to x = 5, 10 m down its middle.
inline NavMeshAgent* CorridorWalker(engine::World& w) {
    Floor(w, 0, 0, 12, 4);
    NavMeshAgent* a = Agent(w, "Walker", {-5, 0, 0});
    a->SetDestination({5, 0, 0});
    return a;
}

inline Vector3 Pos(const NavMeshAgent* a) { return a->transform().position(); }

inline float Flat(Vector3 a, Vector3 b) {
    float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace navtest
