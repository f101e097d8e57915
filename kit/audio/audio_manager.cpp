/*
 * Plays the kit's sound effects through one shared audio source. The public operations are thin
 * wrappers that pick a clip and hand it to one of three helpers: OneShot layers a sound, WorkLoop
 * starts one on an idle source, and StopSource silences the source. Because the source is shared,
 * its pitch, its current clip and a stop affect more than the operation that changed them. The
 * helpers look the source up on each call and do nothing when it is absent.
 */
#include "kit/audio/audio_manager.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/random.h"
#include "engine/core/singleton.h"

namespace Corvale {

// Scenes refer to clips and operations by these strings, so the spellings are part of the scene
// format: correcting one here without changing the scenes would break the link.
void AudioManager::Bind(engine::Binder<AudioManager>& b) {
    b.Field("audioSource", &AudioManager::audioSource);
    b.Field("Door_Wooden_Open", &AudioManager::Door_Wooden_Open);
    b.Field("Door_Close", &AudioManager::Door_Close);
    b.Field("Door_TryOpen", &AudioManager::Door_TryOpen);
    b.Field("Door_UnLock", &AudioManager::Door_UnLock);
    b.Field("Item_Grab", &AudioManager::Item_Grab);
    b.Field("Item_Close", &AudioManager::Item_Close);
    b.Field("Note_Reading", &AudioManager::Note_Reading);
    b.Field("Audio_Cabinet_Open", &AudioManager::Audio_Cabinet_Open);
    b.Field("Audio_Drawer_Open", &AudioManager::Audio_Drawer_Open);
    b.Field("Audio_Jump", &AudioManager::Audio_Jump);
    b.Field("Audio_Breathing", &AudioManager::Audio_Breathing);
    b.Field("audioClip_ObjectiveAssigned", &AudioManager::audioClip_ObjectiveAssigned);
    b.Field("audioClip_ObjectiveCompleted", &AudioManager::audioClip_ObjectiveCompleted);
    b.Field("audioClip_Cleaning", &AudioManager::audioClip_Cleaning);
    b.Field("audioClip_Reparing", &AudioManager::audioClip_Reparing);
    b.Field("audioClip_Building", &AudioManager::audioClip_Building);
    b.Field("audioClip_PaperCrease", &AudioManager::audioClip_PaperCrease);
    b.Field("audioClip_Coin", &AudioManager::audioClip_Coin);
    b.Field("audioClip_Mana", &AudioManager::audioClip_Mana);
    b.Field("Audio_PressAndHoldMaintainDone", &AudioManager::Audio_PressAndHoldMaintainDone);
    b.Field("audioSourceWalk", &AudioManager::audioSourceWalk);
    b.Field("AudioSource_Ambience", &AudioManager::AudioSource_Ambience);

    b.Method("Play_Door_Wooden_Open", &AudioManager::Play_Door_Wooden_Open);
    b.Method("Play_Door_Close", &AudioManager::Play_Door_Close);
    b.Method("Play_Door_TryOpen", &AudioManager::Play_Door_TryOpen);
    b.Method("Play_Door_UnLock", &AudioManager::Play_Door_UnLock);
    b.Method("Play_Item_Grab", &AudioManager::Play_Item_Grab);
    b.Method("Play_Item_Close", &AudioManager::Play_Item_Close);
    b.Method("Play_Note_Reading", &AudioManager::Play_Note_Reading);
    b.Method("Play_Audio_Cabinet_Open", &AudioManager::Play_Audio_Cabinet_Open);
    b.Method("Play_Audio_Drawer_Open", &AudioManager::Play_Audio_Drawer_Open);
    b.Method("Play_Jump", &AudioManager::Play_Jump);
    b.Method("Play_Audio_Breathing", &AudioManager::Play_Audio_Breathing);
    b.Method("Play_ObjectiveAssigned", &AudioManager::Play_ObjectiveAssigned);
    b.Method("Play_ObjectiveCompleted", &AudioManager::Play_ObjectiveCompleted);
    b.Method("Play_Audio_PressAndHoldMaintainDone", &AudioManager::Play_Audio_PressAndHoldMaintainDone);
    b.Method("Play_audioClip_PaperCrease", &AudioManager::Play_audioClip_PaperCrease);
    b.Method("Play_audioClip_Coin", &AudioManager::Play_audioClip_Coin);
    b.Method("Play_audioClip_Mana", &AudioManager::Play_audioClip_Mana);
    b.Method("Play_Audio_Cleaning", &AudioManager::Play_Audio_Cleaning);
    b.Method("Play_Audio_Reparing", &AudioManager::Play_Audio_Reparing);
    b.Method("Play_Audio_Building", &AudioManager::Play_Audio_Building);
    b.Method("Stop_Audio_Cleaning", &AudioManager::Stop_Audio_Cleaning);
    b.Method("Stop_Audio_Reparing", &AudioManager::Stop_Audio_Reparing);
    b.Method("Stop_Audio_Building", &AudioManager::Stop_Audio_Building);
}

// With two managers alive, the one that wakes last is the one callers reach through Instance.
void AudioManager::Awake() { engine::ClaimSingleton(Instance, this); }

// Overwrites whatever source the scene assigned to the field. If the object carries no source, the
// reference ends up empty and the manager stays silent.
void AudioManager::Start() { audioSource = GetComponent<engine::AudioSource>(); }

// Does not touch the source's own clip, so an effect can sound during a work loop without
// replacing it. The volume applies to this one sound and not to the source.
void AudioManager::OneShot(const Clip& clip, float volume) {
    if (engine::AudioSource* source = audioSource.get()) source->PlayOneShot(clip, volume);
}

void AudioManager::WorkLoop(const Clip& clip) {
    engine::AudioSource* source = audioSource.get();
    // Callers repeat this call frame after frame, so without the idle test the sound would restart
    // from its beginning each time. The test also comes before the clip is assigned: if building
    // is asked for while cleaning plays, the source keeps the cleaning clip. Once the source falls
    // idle, the next call picks the clip afresh.
    if (!source || source->isPlaying()) return;
    source->clip = clip;
    source->Play();
}

// Leaves the clip assigned, which does no harm because WorkLoop sets it again before playing.
void AudioManager::StopSource() {
    if (engine::AudioSource* source = audioSource.get()) source->Stop();
}

void AudioManager::Play_Door_Wooden_Open() { OneShot(Door_Wooden_Open); }
void AudioManager::Play_Door_Close() { OneShot(Door_Close); }
void AudioManager::Play_Door_TryOpen() { OneShot(Door_TryOpen); }
void AudioManager::Play_Door_UnLock() { OneShot(Door_UnLock); }
void AudioManager::Play_Item_Grab() { OneShot(Item_Grab); }
void AudioManager::Play_Item_Close() { OneShot(Item_Close); }
void AudioManager::Play_Note_Reading() { OneShot(Note_Reading); }
void AudioManager::Play_Audio_Cabinet_Open() { OneShot(Audio_Cabinet_Open); }
void AudioManager::Play_Audio_Drawer_Open() { OneShot(Audio_Drawer_Open); }

// Tests the source itself, although OneShot does so too, because the pitch is set on it directly.
void AudioManager::Play_Jump() {
    engine::AudioSource* source = audioSource.get();
    if (!source) return;
    // Pitch belongs to the source, so the reset also reaches anything else it is playing and stays
    // in effect after the jump.
    source->pitch = 1.0f;
    OneShot(Audio_Jump);
}

void AudioManager::Play_Audio_Breathing() { OneShot(Audio_Breathing); }
void AudioManager::Play_ObjectiveAssigned() { OneShot(audioClip_ObjectiveAssigned); }
void AudioManager::Play_ObjectiveCompleted() { OneShot(audioClip_ObjectiveCompleted); }
void AudioManager::Play_Audio_PressAndHoldMaintainDone() { OneShot(Audio_PressAndHoldMaintainDone); }

void AudioManager::Play_audioClip_PaperCrease() {
    // An empty list has no valid index, so this must come before the random pick.
    if (audioClip_PaperCrease.empty()) return;
    int n = static_cast<int>(audioClip_PaperCrease.size());
    // The upper bound is excluded, which keeps the index inside the list: with three clips,
    // Range(0, 3) gives 0, 1 or 2. The same clip may come up twice running.
    OneShot(audioClip_PaperCrease[static_cast<size_t>(engine::Random::Range(0, n))]);
}

// The 0.5 is passed per play, so coin and mana sounds are quieter while the other effects keep the
// default of 1.
void AudioManager::Play_audioClip_Coin() { OneShot(audioClip_Coin, 0.5f); }
void AudioManager::Play_audioClip_Mana() { OneShot(audioClip_Mana, 0.5f); }

// The three work sounds compete for one source: the first to find it idle holds it until it ends
// or is stopped.
void AudioManager::Play_Audio_Cleaning() { WorkLoop(audioClip_Cleaning); }
void AudioManager::Play_Audio_Reparing() { WorkLoop(audioClip_Reparing); }
void AudioManager::Play_Audio_Building() { WorkLoop(audioClip_Building); }
// The three stops are interchangeable: stopping cleaning also ends a repairing or building sound,
// as none checks which clip is set.
void AudioManager::Stop_Audio_Cleaning() { StopSource(); }
void AudioManager::Stop_Audio_Reparing() { StopSource(); }
void AudioManager::Stop_Audio_Building() { StopSource(); }

}  // namespace Corvale
