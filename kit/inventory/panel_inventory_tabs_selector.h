#pragma once
// The two tabs of the shop / inventory panel (decorations, posters): choosing one lights its
// button's outline and shows its content, and switches the others off.
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"

namespace Corvale {

class PanelInventoryTabsSelector : public engine::Component {
public:
    static void Bind(engine::Binder<PanelInventoryTabsSelector>& b);

    std::vector<engine::Ref<engine::GameObject>> Tabs;         // each with an interface outline
    std::vector<engine::Ref<engine::GameObject>> TabContents;  // same length and order

    void Select(int index);
};

}  // namespace Corvale
