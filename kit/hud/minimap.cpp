/*
 * Keeps a top-down camera over the player and projects the target's world position onto the map
 * image. LateUpdate moves the camera before it calls PlaceMarks, because the projection goes
 * through that camera and would otherwise lag a frame behind. Without a player, neither step runs.
 */
#include "kit/hud/minimap.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "kit/hud/target_pointer.h"

namespace Corvale {

void Minimap::Bind(engine::Binder<Minimap>& b) {
    b.Field("player", &Minimap::player);
    b.Field("mapImage", &Minimap::mapImage);
    b.Field("playerMark", &Minimap::playerMark);
    b.Field("targetMark", &Minimap::targetMark);
    b.Field("markMargin", &Minimap::markMargin);
    b.Method("Click_ZoomIn", &Minimap::Click_ZoomIn);
    b.Method("Click_ZoomOut", &Minimap::Click_ZoomOut);
}

void Minimap::LateUpdate() {
    engine::Transform* target = player.get();
    if (!target) return;
    engine::Vector3 at = target->position();
    engine::Vector3 own = transform().position();
    // Keeps the camera's own height, so only the horizontal position follows the player.
    transform().SetPosition({at.x, own.y, at.z});
    transform().SetRotation(engine::Quaternion::Euler({90, target->eulerAngles().y, 0}));
    PlaceMarks();
}

void Minimap::PlaceMarks() {
    engine::RectTransform* mark = targetMark.get();
    if (!mark) return;
    const TargetPointer* arrow = TargetPointer::Instance.get();
    // A disabled arrow counts as having no target, which hides the mark.
    engine::GameObject* goal = arrow && arrow->enabled() ? arrow->PointedTarget.get() : nullptr;
    auto* camera = GetComponent<engine::Camera>();
    engine::RectTransform* map = mapImage.get();
    if (!goal || !camera || !map) {
        if (mark->gameObject().activeSelf()) mark->gameObject().SetActive(false);
        return;
    }
    const engine::Vector3 vp = camera->WorldToViewportPoint(goal->transform().position());
    const engine::Rect r = map->rect();
    // The floor of 0 keeps the clamp's bounds in order on a tiny map: width 20 with margin 12
    // would give -2.
    const float halfW = std::max(0.0f, r.width / 2 - markMargin);
    const float halfH = std::max(0.0f, r.height / 2 - markMargin);
    // Viewport 0.5 is the map's middle. With width 200 and margin 12, x 0.9 gives 80, while 1.2
    // gives 140 and is held at 88.
    mark->anchoredPosition = {std::clamp((vp.x - 0.5f) * r.width, -halfW, halfW),
                              std::clamp((vp.y - 0.5f) * r.height, -halfH, halfH)};
    if (!mark->gameObject().activeSelf()) mark->gameObject().SetActive(true);
}

void Minimap::Click_ZoomIn() {
    // A size of 35 drops to 30 and then stays there.
    if (auto* camera = GetComponent<engine::Camera>(); camera && camera->orthographicSize > 30) camera->orthographicSize -= 5;
}

void Minimap::Click_ZoomOut() {
    if (auto* camera = GetComponent<engine::Camera>(); camera && camera->orthographicSize < 70) camera->orthographicSize += 5;
}

}  // namespace Corvale
