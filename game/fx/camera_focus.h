#pragma once
// Takes the view from the player for a while: raises a focus virtual camera above the player's
// camera (optionally following or looking at the player), runs a list when the focus starts and
// another when it ends. All waits are game time.
//
// Focus():    StartDelay, raise the camera, StartEventDelay, start list, FocusTimer + 0.1 s,
//             then (unless EndManually) lower the camera, EndEventDelay, end list.
// FocusEnd(): lower the camera, EndEventDelay, end list, then switch this object off when
//             DisableAtEnd is set (on otherwise).
//
// Lifecycle:
//   Start  hides the focus camera's object.
#include <cstdint>

#include "engine/core/event_list.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"

namespace engine {
class VirtualCamera;
}

class CameraFocus : public engine::Component {
public:
    static void Bind(engine::Binder<CameraFocus>& b);

    // ---- fields (scene) ----
    float FocusTimer = 5;
    int32_t Priority = 11;
    float StartDelay = 0;
    float StartEventDelay = 0;
    float EndEventDelay = 0;
    bool EndManually = false;
    engine::Ref<engine::VirtualCamera> VirtualCameraFocus;
    bool FollowPlayer = false;
    bool LookAtPlayer = false;
    bool DisableAtEnd = true;
    engine::Multicast On_VirtualCameraFocus_Start;
    engine::Multicast On_VirtualCameraFocus_End;

    void Start() override;

    void Focus();
    void FocusEnd();

    static constexpr float EndPause = 0.1f;  // seconds after FocusTimer before the end

private:
    engine::Routine FocusRoutine();
    engine::Routine ManualEnd();
    void LowerCamera();
};
