#pragma once
// The ears of the scene (usually on the camera), and the master volume and pause of all sound.
// Each frame, after LateUpdate, the audio system hands the pose of the enabled listener (the
// one enabled last, when there are several) to the sound device, so 3D sources follow the player.
//
// The master volume and the pause belong to the current world's audio system, so they hold
// across scene loads and need no listener object:
//   AudioListener::SetVolume(0.5f);   // every source at half its volume
//   AudioListener::SetPause(true);    // every source holds where it is (real time still passes)
#include "engine/core/game_object.h"
#include "engine/core/registry.h"

namespace engine {

class AudioListener : public Component {
public:
    static void Bind(Binder<AudioListener>& b);
    void OnEnable() override;
    void OnDisable() override;

    static float volume();             // 0..1, default 1
    static void SetVolume(float v);    // clamped to 0..1
    static bool pause();
    static void SetPause(bool paused);
};

}  // namespace engine
