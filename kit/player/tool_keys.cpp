#include "kit/player/tool_keys.h"

#include "engine/input/input_system.h"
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
    for (const Choice& c : choices)
        if (engine::Input::GetKeyDown(c.key)) PlayerRig::SwitchHand(c.hand);
}

}  // namespace Corvale
