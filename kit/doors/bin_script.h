#pragma once
// A bin (on an item of kind Bin) that swallows thrown boxes: each accepted box shows the next
// fill level of its list, up to the second. Boxes named "Box" fill Boxes, boxes named "Plastic
// Barrel Trash" fill trashBags; any other box is swallowed without a level. A carried box
// (kinematic) is not taken. The bin item's event list runs for every accepted box.
// A bin with an `accepts` list takes only boxes of those names and leaves any other where it
// falls: the crew locker swallowing a trash bag would count nothing and lose the bag for good.
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"

namespace Corvale {

class BinScript : public engine::Component {
public:
    static void Bind(engine::Binder<BinScript>& b);

    std::vector<engine::Ref<engine::GameObject>> trashBags;  // first = the lower level
    std::vector<engine::Ref<engine::GameObject>> Boxes;
    std::vector<std::string> accepts;  // box names this bin takes; empty: every box

    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace Corvale
