/*
 * Registers five component types in one call, each under the string that equals its class name.
 */
#include "engine/physics/physics.h"

namespace engine {

void RegisterPhysicsTypes() {
    RegisterComponent<BoxCollider>("BoxCollider");
    RegisterComponent<SphereCollider>("SphereCollider");
    RegisterComponent<CapsuleCollider>("CapsuleCollider");
    RegisterComponent<Rigidbody>("Rigidbody");
    RegisterComponent<CharacterController>("CharacterController");
}

}  // namespace engine
