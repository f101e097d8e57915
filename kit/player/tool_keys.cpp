/*
 * Polls four keys each frame and passes the matching tool to PlayerRig, with a grab sound when the
 * tool differs from the one in hand.
 */
#include "kit/player/tool_keys.h"

#include "engine/input/input_system.h"
#include "kit/audio/audio_manager.h"
#include "kit/camera/fps_hand_rotator.h"
#include "kit/player/player_rig.h"

namespace Corvale {

void ToolKeys::Bind(engine::Binder<ToolKeys>&) {}

void ToolKeys::Update() {
    struct Choice {
        engine::KeyCode key;
        Hand_Type hand;
    };
    static constexpr Choice choices[] = {
        {FreeKey, Hand_Type::Free}, {RepairKey, Hand_Type::Repair}, {BuildKey, Hand_Type::Build}, {CleanKey, Hand_Type::Clean}};
    // No break after a match: with 1 and 4 pressed in the same frame both switches run, and Clean
    // is requested last.
    for (const Choice& c : choices) {
        if (!engine::Input::GetKeyDown(c.key)) continue;
        FPSHandRotator* hands = FPSHandRotator::Instance.get();
        // Read before SwitchHand, since afterwards the old tool may no longer be known. Without
        // hands it is false, so no sound plays.
        const bool changes = hands && hands->Current_HandType != c.hand;
        PlayerRig::SwitchHand(c.hand);
        // Taking up another tool is heard, as the tool panel's buttons are.
        if (changes)
            if (AudioManager* audio = AudioManager::Instance.get()) audio->Play_Item_Grab();
    }
}

}  // namespace Corvale
