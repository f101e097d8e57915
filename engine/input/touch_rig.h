#pragma once
// The touch rig's switch: the object that parents the on-screen joystick, look area and buttons
// carries one. While it is enabled and active the virtual controls feed the axes and keys; when
// it is switched off (the object hidden, or SetRigActive(false)) every virtual button is released
// and every virtual axis reads 0, so nothing stays held.
//
// Lifecycle: OnEnable switches the world's touch rig on, OnDisable switches it off.
#include "engine/core/game_object.h"
#include "engine/core/registry.h"

namespace engine {

class TouchRig : public Component {
public:
    static void Bind(Binder<TouchRig>& b);
    void OnEnable() override;
    void OnDisable() override;

    // Shows or hides the rig's object (and so switches the rig).
    void SetRigActive(bool on);
};

}  // namespace engine
