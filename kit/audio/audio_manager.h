#pragma once
// The gameplay scene's sound-effect player: one shared audio source (the one on the same object)
// and a set of named clips, with one operation per game event. Callers never touch clips or
// sources themselves. Footsteps have their own source and are not played here.
//
// One-shots layer their clip over whatever the source plays. Work loops (cleaning, repairing,
// building) are called every frame of a work interaction: they set the source's own clip and
// start it only while the source is idle, so a work sound starts once and another cannot cut in.
//
// Lifecycle:
//   Awake   takes the class-wide Instance slot (every instance does).
//   Start   fetches the shared source from its own object. Before that every operation is a
//           no-op, so none may be called from another component's Awake.
#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"

namespace engine {
class AudioSource;
class AudioClip;
}  // namespace engine

namespace Corvale {

class AudioManager : public engine::Component {
public:
    using Clip = std::shared_ptr<engine::AudioClip>;

    static inline engine::Ref<AudioManager> Instance;
    static void Bind(engine::Binder<AudioManager>& b);

    void Awake() override;
    void Start() override;

    // ---- fields (scene) ----
    engine::Ref<engine::AudioSource> audioSource;  // fetched from the own object at Start
    Clip Door_Wooden_Open, Door_Close, Door_TryOpen, Door_UnLock;
    Clip Item_Grab, Item_Close, Note_Reading;
    Clip Audio_Cabinet_Open, Audio_Drawer_Open;
    Clip Audio_Jump, Audio_Breathing;
    Clip audioClip_ObjectiveAssigned, audioClip_ObjectiveCompleted;
    Clip audioClip_Cleaning, audioClip_Reparing, audioClip_Building;
    std::vector<Clip> audioClip_PaperCrease;  // one picked at random per play
    Clip audioClip_Coin, audioClip_Mana;
    Clip Audio_PressAndHoldMaintainDone;
    // Declared for scenes; nothing here plays through them.
    engine::Ref<engine::AudioSource> audioSourceWalk;
    engine::Ref<engine::AudioSource> AudioSource_Ambience;

    // ---- one-shots ----
    void Play_Door_Wooden_Open();
    void Play_Door_Close();
    void Play_Door_TryOpen();
    void Play_Door_UnLock();
    void Play_Item_Grab();
    void Play_Item_Close();
    void Play_Note_Reading();
    void Play_Audio_Cabinet_Open();
    void Play_Audio_Drawer_Open();
    void Play_Jump();  // resets the source's pitch to 1 first
    void Play_Audio_Breathing();
    void Play_ObjectiveAssigned();
    void Play_ObjectiveCompleted();
    void Play_Audio_PressAndHoldMaintainDone();
    void Play_audioClip_PaperCrease();  // a uniformly random element
    void Play_audioClip_Coin();         // half volume
    void Play_audioClip_Mana();         // half volume

    // ---- work loops: start only when the source is idle ----
    void Play_Audio_Cleaning();
    void Play_Audio_Reparing();
    void Play_Audio_Building();
    // Each stops the shared source, whatever it plays (for scene events).
    void Stop_Audio_Cleaning();
    void Stop_Audio_Reparing();
    void Stop_Audio_Building();

private:
    void OneShot(const Clip& clip, float volume = 1.0f);
    void WorkLoop(const Clip& clip);
    void StopSource();
};

}  // namespace Corvale
