#pragma once
// Picks the tool in the hands from the number keys: 1 free hands, 2 wrench, 3 hammer, 4 broom.
// It stands in for the HUD's tool panel, which makes the same choice on a touch screen.
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/input/key_code.h"

namespace Corvale {

class ToolKeys : public engine::Component {
public:
    static void Bind(engine::Binder<ToolKeys>& b);

    static constexpr engine::KeyCode FreeKey = engine::KeyCode::Alpha1;
    static constexpr engine::KeyCode RepairKey = engine::KeyCode::Alpha2;
    static constexpr engine::KeyCode BuildKey = engine::KeyCode::Alpha3;
    static constexpr engine::KeyCode CleanKey = engine::KeyCode::Alpha4;

    void Update() override;
};

}  // namespace Corvale
