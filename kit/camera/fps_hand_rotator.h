#pragma once
// The first-person hands and the tool they hold: the wrench for Repair, the hammer for Build,
// the broom for Clean, nothing for Free. Each tool object carries an Animation whose default
// clip is its working motion.
//
// AnimateHand(interaction) plays the held tool's motion (unless it already plays) and its work
// sound when the interaction suits the tool:
//   wrench: Repair, None    hammer: Build, None    broom: Clean    Free / Any: nothing
//
// Lifecycle: Awake takes the class-wide Instance slot (every instance does). The hand starts Free.
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "kit/camera/hand_type.h"
#include "kit/items/interaction_type.h"

namespace Corvale {

class FPSHandRotator : public engine::Component {
public:
    static inline engine::Ref<FPSHandRotator> Instance;
    static void Bind(engine::Binder<FPSHandRotator>& b);

    engine::Ref<engine::GameObject> Hands_Parent;
    engine::Ref<engine::GameObject> Wrench;
    engine::Ref<engine::GameObject> Hammer;
    engine::Ref<engine::GameObject> Broom;
    Hand_Type Current_HandType = Hand_Type::Free;
    float speed = 2.5f;  // declared for scenes; nothing reads it

    void Awake() override;

    // Shows the tool of that hand (none for Free and Any); the hand already held changes nothing.
    void Switch_Hand(Hand_Type handType);
    // Waits the game seconds, then Switch_Hand. The caller starts it (StartSwitch_Hand_InTime
    // does so on this component).
    engine::Routine Switch_Hand_InTime(Hand_Type handType, float seconds);
    void StartSwitch_Hand_InTime(Hand_Type handType, float seconds);
    void AnimateHand(InteractionType interaction);
    // Empties the hand and hides the tools and the hands rig.
    void Hide_HandParent();
    void Show_HandParent();

private:
    engine::GameObject* ToolOf(Hand_Type handType) const;
};

}  // namespace Corvale
