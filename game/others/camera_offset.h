#pragma once
// A follow camera: after each frame's updates it eases towards a point given in the body's own
// axes (scale not applied) and turns towards looking the way the body faces, world up as up.
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/math/math.h"

class CameraOffset : public engine::Component {
public:
    static void Bind(engine::Binder<CameraOffset>& b) {
        b.Field("playerBody", &CameraOffset::playerBody);
        b.Field("offset", &CameraOffset::offset);
        b.Field("followSpeed", &CameraOffset::followSpeed);
        b.Field("rotationSpeed", &CameraOffset::rotationSpeed);
    }

    engine::TransformRef playerBody;
    engine::Vector3 offset{0, 2, -5};
    float followSpeed = 5;
    float rotationSpeed = 5;

    void LateUpdate() override {
        engine::Transform* followed = playerBody.get();
        if (!followed) return;
        engine::Transform& body = *followed;
        engine::Transform& self = transform();
        float dt = world().time().deltaTime;
        engine::Vector3 target = body.position() + body.rotation() * offset;
        self.SetPosition(engine::Vector3::Lerp(self.position(), target, followSpeed * dt));
        engine::Quaternion look = engine::Quaternion::LookRotation(body.forward(), engine::Vector3::up());
        self.SetRotation(engine::Quaternion::Slerp(self.rotation(), look, rotationSpeed * dt));
    }
};
