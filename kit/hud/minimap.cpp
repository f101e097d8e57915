/*
 * Places the map camera over the player at its own fixed height, looking straight down, and steps
 * its zoom.
 */
#include "kit/hud/minimap.h"

#include "engine/render/camera.h"

namespace Corvale {

void Minimap::Bind(engine::Binder<Minimap>& b) {
    b.Field("player", &Minimap::player);
    b.Method("Click_ZoomIn", &Minimap::Click_ZoomIn);
    b.Method("Click_ZoomOut", &Minimap::Click_ZoomOut);
}

void Minimap::LateUpdate() {
    engine::Transform* target = player.get();
    if (!target) return;
    engine::Vector3 at = target->position();
    engine::Vector3 own = transform().position();
    transform().SetPosition({at.x, own.y, at.z});
    // Takes only the yaw, so looking up or down never tilts the map.
    transform().SetRotation(engine::Quaternion::Euler({90, target->eulerAngles().y, 0}));
}

void Minimap::Click_ZoomIn() {
    // The limit is tested before the step: 35 goes to 30 and stays there.
    if (auto* camera = GetComponent<engine::Camera>(); camera && camera->orthographicSize > 30) camera->orthographicSize -= 5;
}

void Minimap::Click_ZoomOut() {
    if (auto* camera = GetComponent<engine::Camera>(); camera && camera->orthographicSize < 70) camera->orthographicSize += 5;
}

}  // namespace Corvale
