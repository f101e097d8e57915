/*
 * Shows the tool object that matches Current_HandType and plays its motion and work sound on
 * request. Hand changes go through Switch_Hand, including the delayed switch and the hide, while
 * ToolOf gives both switching and animating the same mapping from hand to object. Tool and rig
 * references may be empty; the step that needs them is then skipped.
 */
#include "kit/camera/fps_hand_rotator.h"

#include "engine/anim/animation.h"
#include "engine/core/singleton.h"
#include "kit/audio/audio_manager.h"

namespace Corvale {

void FPSHandRotator::Bind(engine::Binder<FPSHandRotator>& b) {
    b.Field("Hands_Parent", &FPSHandRotator::Hands_Parent);
    b.Field("Wrench", &FPSHandRotator::Wrench);
    b.Field("Hammer", &FPSHandRotator::Hammer);
    b.Field("Broom", &FPSHandRotator::Broom);
    b.Field("Current_HandType", &FPSHandRotator::Current_HandType);
    b.Field("speed", &FPSHandRotator::speed);
    b.Method("Switch_Hand", &FPSHandRotator::Switch_Hand);
    // The scene-facing name is bound to the starter, because the routine itself does nothing until
    // a component runs it.
    b.Method("Switch_Hand_InTime", &FPSHandRotator::StartSwitch_Hand_InTime);
    b.Method("AnimateHand", &FPSHandRotator::AnimateHand);
    b.Method("Hide_HandParent", &FPSHandRotator::Hide_HandParent);
    b.Method("Show_HandParent", &FPSHandRotator::Show_HandParent);
}

void FPSHandRotator::Awake() { engine::ClaimSingleton(Instance, this); }

engine::GameObject* FPSHandRotator::ToolOf(Hand_Type handType) const {
    switch (handType) {
        case Hand_Type::Repair: return Wrench.get();
        case Hand_Type::Build: return Hammer.get();
        case Hand_Type::Clean: return Broom.get();
        default: return nullptr;
    }
}

// All tools go off before the new one comes on, so two are not left showing. The hand type is
// recorded even when its tool reference is empty.
void FPSHandRotator::Switch_Hand(Hand_Type handType) {
    if (handType == Current_HandType) return;
    for (engine::GameObject* tool : {Wrench.get(), Hammer.get(), Broom.get()})
        if (tool) tool->SetActive(false);
    Current_HandType = handType;
    if (engine::GameObject* tool = ToolOf(handType)) tool->SetActive(true);
}

// Nothing here cancels a pending switch, so the one that finishes last wins: Repair after 2
// seconds and Free after 1, started together, end with the wrench.
engine::Routine FPSHandRotator::Switch_Hand_InTime(Hand_Type handType, float seconds) {
    co_await engine::WaitSeconds(seconds);
    Switch_Hand(handType);
}

void FPSHandRotator::StartSwitch_Hand_InTime(Hand_Type handType, float seconds) {
    StartRoutine(Switch_Hand_InTime(handType, seconds));
}

// Can be called every frame of an interaction. None suits the wrench and the hammer but not the
// broom, and an interaction that does not suit the tool gives neither motion nor sound.
void FPSHandRotator::AnimateHand(InteractionType interaction) {
    AudioManager* audio = AudioManager::Instance.get();
    void (AudioManager::*sound)() = nullptr;
    bool acts = false;
    switch (Current_HandType) {
        case Hand_Type::Repair:
            acts = interaction == InteractionType::Repair || interaction == InteractionType::None;
            sound = &AudioManager::Play_Audio_Reparing;
            break;
        case Hand_Type::Build:
            acts = interaction == InteractionType::Build || interaction == InteractionType::None;
            sound = &AudioManager::Play_Audio_Building;
            break;
        case Hand_Type::Clean:
            acts = interaction == InteractionType::Clean;
            sound = &AudioManager::Play_Audio_Cleaning;
            break;
        default: return;
    }
    if (!acts) return;
    // Play is skipped while the clip runs, otherwise repeated calls would keep starting the motion
    // again. The sound below is requested on every call, since the audio manager itself waits for
    // an idle source.
    if (engine::GameObject* tool = ToolOf(Current_HandType))
        if (auto* anim = tool->GetComponent<engine::Animation>(); anim && !anim->isPlaying()) anim->Play();
    if (audio) (audio->*sound)();
}

void FPSHandRotator::Hide_HandParent() {
    Switch_Hand(Hand_Type::Free);
    // Switch_Hand returns early when the hand is already Free, so tools the scene left visible are
    // switched off here.
    for (engine::GameObject* tool : {Wrench.get(), Hammer.get(), Broom.get()})
        if (tool) tool->SetActive(false);
    if (engine::GameObject* hands = Hands_Parent.get()) hands->SetActive(false);
}

// Brings back only the rig; the hand stays Free after a hide until Switch_Hand picks a tool.
void FPSHandRotator::Show_HandParent() {
    if (engine::GameObject* hands = Hands_Parent.get()) hands->SetActive(true);
}

}  // namespace Corvale
