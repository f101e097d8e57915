/*
 * Drives a temporary camera shot as routines that raise a virtual camera, wait, and lower it
 * again. The scene reaches the two entry points through the bound names, and both endings go
 * through the same lowering step before running the end list. Between shots the camera's object is
 * inactive, so a shot has to activate the object as well as set its priority.
 */
#include "game/fx/camera_focus.h"

#include "engine/core/world.h"
#include "engine/render/virtual_camera.h"
#include "kit/player/hero_player_script.h"

void CameraFocus::Bind(engine::Binder<CameraFocus>& b) {
    b.Field("FocusTimer", &CameraFocus::FocusTimer);
    b.Field("Priority", &CameraFocus::Priority);
    b.Field("StartDelay", &CameraFocus::StartDelay);
    b.Field("StartEventDelay", &CameraFocus::StartEventDelay);
    b.Field("EndEventDelay", &CameraFocus::EndEventDelay);
    b.Field("EndManually", &CameraFocus::EndManually);
    b.Field("VirtualCameraFocus", &CameraFocus::VirtualCameraFocus);
    b.Field("FollowPlayer", &CameraFocus::FollowPlayer);
    b.Field("LookAtPlayer", &CameraFocus::LookAtPlayer);
    b.Field("DisableAtEnd", &CameraFocus::DisableAtEnd);
    b.Field("On_VirtualCameraFocus_Start", &CameraFocus::On_VirtualCameraFocus_Start);
    b.Field("On_VirtualCameraFocus_End", &CameraFocus::On_VirtualCameraFocus_End);
    b.Method("Focus", &CameraFocus::Focus);
    b.Method("FocusEnd", &CameraFocus::FocusEnd);
}

void CameraFocus::Start() {
    if (engine::VirtualCamera* cam = VirtualCameraFocus.get()) cam->gameObject().SetActive(false);
}

void CameraFocus::Focus() { StartRoutine(FocusRoutine()); }

void CameraFocus::FocusEnd() { StartRoutine(ManualEnd()); }

// Undoes what raising did, both the active object and the priority. FocusRoutine sets both again,
// so the same camera can be used for another shot. The Follow and LookAt targets are left as they
// are.
void CameraFocus::LowerCamera() {
    if (engine::VirtualCamera* cam = VirtualCameraFocus.get()) {
        cam->gameObject().SetActive(false);
        cam->Priority = 0;
    }
}

// A zero delay does not wait for the next frame: the defaults raise and start at once.
engine::Routine CameraFocus::FocusRoutine() {
    if (StartDelay > 0) co_await engine::WaitSeconds(StartDelay);
    if (engine::VirtualCamera* cam = VirtualCameraFocus.get()) {
        cam->gameObject().SetActive(true);
        cam->Priority = Priority;
        Corvale::HeroPlayerScript* hero = Corvale::HeroPlayerScript::Instance.get();
        // Without a hero, or with the flag off, the camera keeps whatever target it already had.
        if (hero && FollowPlayer) cam->Follow = &hero->transform();
        if (hero && LookAtPlayer) cam->LookAt = &hero->transform();
    }
    if (StartEventDelay > 0) co_await engine::WaitSeconds(StartEventDelay);
    On_VirtualCameraFocus_Start.Invoke();
    // With the default FocusTimer of 5 and the EndPause of 0.1, the end phase begins about 5.1
    // seconds after the start list has run.
    co_await engine::WaitSeconds(FocusTimer);
    co_await engine::WaitSeconds(EndPause);
    // The camera stays raised and the end list does not run here; both are left to FocusEnd.
    if (EndManually) co_return;
    LowerCamera();
    if (EndEventDelay > 0) co_await engine::WaitSeconds(EndEventDelay);
    On_VirtualCameraFocus_End.Invoke();
}

engine::Routine CameraFocus::ManualEnd() {
    LowerCamera();
    if (EndEventDelay > 0) co_await engine::WaitSeconds(EndEventDelay);
    On_VirtualCameraFocus_End.Invoke();
    // Comes after the end list, so its listeners run before this object is switched off.
    gameObject().SetActive(!DisableAtEnd);
}
