#pragma once
// The top-down minimap: sits on an orthographic camera (drawing into a texture a raw image of
// the HUD shows) and follows the player after every frame's updates, turned with the player's
// yaw. The zoom buttons change the camera's size in steps of 5 between 30 and 70.
#include "engine/core/game_object.h"
#include "engine/core/registry.h"

namespace Corvale {

class Minimap : public engine::Component {
public:
    static void Bind(engine::Binder<Minimap>& b);

    engine::TransformRef player;

    void LateUpdate() override;
    void Click_ZoomIn();
    void Click_ZoomOut();
};

}  // namespace Corvale
