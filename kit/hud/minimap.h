#pragma once
// The top-down minimap: sits on an orthographic camera (drawing into a texture a raw image of
// the HUD shows) and follows the player after every frame's updates, turned with the player's
// yaw. The zoom buttons change the camera's size in steps of 5 between 30 and 70.
//
// Marks over the map (optional): the player's mark stays at the map's middle (the camera follows
// the player, so the mark always faces up the map); the task's target mark is put where the
// target lies on the map, held inside its edge when the target is beyond it, and hidden while
// the task arrow has no target.
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/ui/rect_transform.h"

namespace Corvale {

class Minimap : public engine::Component {
public:
    static void Bind(engine::Binder<Minimap>& b);

    engine::TransformRef player;
    engine::Ref<engine::RectTransform> mapImage;    // the raw image showing the map
    engine::Ref<engine::RectTransform> playerMark;
    engine::Ref<engine::RectTransform> targetMark;  // anchored at the map's middle
    float markMargin = 12;                          // map pixels kept between a mark and the edge

    void LateUpdate() override;
    void Click_ZoomIn();
    void Click_ZoomOut();

private:
    void PlaceMarks();
};

}  // namespace Corvale
