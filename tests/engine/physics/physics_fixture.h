#pragma once
// A world with a few helpers for building physics scenes in code, and a component that writes
// down every trigger callback its object receives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"

namespace physics_test {

using namespace engine;

// Records "Enter Other" / "Exit Other" lines, with the name of the other collider's object;
// `echo`, when set, gets a copy that outlives the component.
class TriggerLog : public Component {
public:
    void OnTriggerEnter(Collider& other) override { Add("Enter " + other.gameObject().name()); }
    void OnTriggerExit(Collider& other) override { Add("Exit " + other.gameObject().name()); }
    void Add(const std::string& line) {
        lines.push_back(line);
        if (echo) echo->push_back(line);
    }
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(lines);
        return out;
    }
    std::vector<std::string> lines;
    std::vector<std::string>* echo = nullptr;
};

inline std::vector<std::string> Lines(std::initializer_list<const char*> l) { return {l.begin(), l.end()}; }

class PhysicsTest : public ::testing::Test {
protected:
    // One physics step per frame, so a test can say "after the next step" with world.Step().
    PhysicsTest() { world.SetFixedDeltaTime(1.0f / 60.0f); }

    World world;

    GameObject* Object(const std::string& name, Vector3 position, Transform* parent = nullptr) {
        GameObject* go = world.CreateGameObject(name, parent);
        go->transform().SetPosition(position);
        return go;
    }
    BoxCollider* Box(const std::string& name, Vector3 position, Vector3 size = {1, 1, 1}, bool trigger = false) {
        auto* c = Object(name, position)->AddComponent<BoxCollider>();
        c->SetSize(size);
        c->SetIsTrigger(trigger);
        return c;
    }
    SphereCollider* Sphere(const std::string& name, Vector3 position, float radius = 0.5f, bool trigger = false) {
        auto* c = Object(name, position)->AddComponent<SphereCollider>();
        c->SetRadius(radius);
        c->SetIsTrigger(trigger);
        return c;
    }
    // A dynamic body with a box collider.
    Rigidbody* BoxBody(const std::string& name, Vector3 position, Vector3 size = {1, 1, 1}) {
        BoxCollider* c = Box(name, position, size);
        return c->gameObject().AddComponent<Rigidbody>();
    }
    // A static floor whose top face is at y = 0.
    BoxCollider* Floor(float halfSize = 50) { return Box("Floor", {0, -0.5f, 0}, {2 * halfSize, 1, 2 * halfSize}); }
    PhysicsWorld& Physics() { return world.System<PhysicsWorld>(); }
};

}  // namespace physics_test
