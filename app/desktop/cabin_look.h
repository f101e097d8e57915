#pragma once
// The colours of things that name no material: a small, warm palette picked by the object's
// name, so the cabin reads well before modelled materials replace it.
#include <string>
#include <vector>

#include "engine/math/math.h"

namespace desktop {

struct Look {
    engine::Color color = {0.8f, 0.8f, 0.8f, 1};
    engine::Color emission = {0, 0, 0, 1};
    float gloss = 0.15f;  // 0 matte .. 1 shiny
    std::string model;    // a model of content/models drawn in place of the primitive
    // Colours of the model's later material slots (slot 1 onwards); white where missing.
    std::vector<engine::Color> slotColors;
};

// `variant` tells apart objects of one kind (passengers get different clothes).
Look LookForObject(const std::string& objectName, const std::string& parentName, int variant);

}  // namespace desktop
