#pragma once
// Drives the shipped cabin's player by injected input alone, as a player would: the look axes
// turn the view, the movement axes walk, keys are pressed and held. Shared by the tests that
// play parts of a flight through the controls.
#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/input/key_code.h"
#include "kit/camera/camera_script.h"
#include "kit/player/hero_player_script.h"

namespace testsupport {

class CabinDriver {
public:
    explicit CabinDriver(engine::World& world) : w(world) {}

    engine::InputSystem& input() { return engine::InputSystem::Of(w); }
    static Corvale::CameraScript* Look() { return Corvale::CameraScript::Instance.get(); }
    static engine::Vector3 Eye() { return Look()->transform().position(); }

    // One frame of look input turning the view toward p (yaw and pitch errors read from the
    // look camera's own angles, so the smoothing catches up by itself). True once on target.
    bool TurnToward(engine::Vector3 p) {
        constexpr float kRadToDeg = 57.2957795f;
        Corvale::CameraScript* look = Look();
        const engine::Vector3 d = p - Eye();
        const float yaw = std::atan2(d.x, d.z) * kRadToDeg;
        const float pitch = -std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * kRadToDeg;
        float dh = yaw - look->h;
        while (dh > 180) dh -= 360;
        while (dh < -180) dh += 360;
        const float dv = pitch - look->v;
        auto axis = [](float degrees, float speed) { return std::clamp(degrees / speed, -0.04f, 0.04f); };
        input().SetAxisOverride("Mouse X", axis(dh, look->horizontalRotationSpeed));
        input().SetAxisOverride("Mouse Y", -axis(dv, look->verticalRotationSpeed));
        return std::abs(dh) < 0.5f && std::abs(dv) < 0.5f;
    }
    // Turns until the crosshair is on p and the view has settled.
    void AimAt(engine::Vector3 p) {
        int settled = 0;
        for (int frame = 0; frame < 600 && settled < 20; ++frame) {
            settled = TurnToward(p) ? settled + 1 : 0;
            w.Step();
        }
        input().ClearAxisOverrides();
        w.Step();
    }
    // Walks with the stick pushed forward, steering toward p, until within `reach` of it (on the
    // floor plane).
    void WalkTo(engine::Vector3 p, float reach) {
        Corvale::HeroPlayerScript* player = Corvale::HeroPlayerScript::Instance.get();
        auto flat = [&] {
            engine::Vector3 d = p - player->transform().position();
            return std::sqrt(d.x * d.x + d.z * d.z);
        };
        for (int frame = 0; frame < 1200 && flat() > reach; ++frame) {
            const bool facing = TurnToward({p.x, Eye().y, p.z});
            input().SetAxisOverride("Vertical", facing || flat() > reach + 1 ? 1.0f : 0.0f);
            w.Step();
        }
        input().ClearAxisOverrides();
        w.RunFor(0.3);  // the body comes to rest
    }
    void Press(engine::KeyCode k = engine::KeyCode::E) {
        input().QueueKeyDown(k);
        w.Step();
        input().QueueKeyUp(k);
        w.Step();
    }
    void Hold(double seconds, engine::KeyCode k = engine::KeyCode::E) {
        input().QueueKeyDown(k);
        w.RunFor(seconds);
        input().QueueKeyUp(k);
        w.Step();
    }

private:
    engine::World& w;
};

}  // namespace testsupport
