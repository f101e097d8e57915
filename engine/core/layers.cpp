/*
 * Turns layer names into numbers and back through a table of 32 strings, where the index is the
 * layer number and an empty string marks a free slot. The static LayerMask helpers forward to the
 * current world's table.
 */
#include "engine/core/layers.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

LayerTable::LayerTable() {
    names_[0] = "Default";
    names_[1] = "TransparentFX";
    names_[2] = "Ignore Raycast";
    names_[4] = "Water";
    names_[5] = "UI";
}

Layer LayerTable::NameToLayer(std::string_view name) {
    if (name.empty()) return Layer(-1);
    for (int i = 0; i < 32; ++i)
        if (names_[static_cast<size_t>(i)] == name) return Layer(i);
    // Starting at 8 leaves 3, 6 and 7 unnamed; the first new name gets 8, the next 9.
    for (int i = 8; i < 32; ++i)
        if (names_[static_cast<size_t>(i)].empty()) {
            names_[static_cast<size_t>(i)] = std::string(name);
            return Layer(i);
        }
    Log::Warning("Every layer from 8 to 31 is taken; layer \"" + std::string(name) + "\" has no number");
    return Layer(-1);
}

std::string LayerTable::LayerToName(Layer layer) const {
    if (!layer.valid()) return "";
    return names_[static_cast<size_t>(layer.index())];
}

LayerMask LayerTable::GetMask(std::initializer_list<std::string_view> names) {
    LayerMask mask;
    // A new name claims a slot here. An invalid layer adds no bit. "Default" and "Water" give 1 |
    // 16 = 17.
    for (std::string_view n : names) mask |= LayerMask::Of(NameToLayer(n));
    return mask;
}

Layer LayerMask::NameToLayer(std::string_view name) {
    return World::Current().layers().NameToLayer(name);
}

std::string LayerMask::LayerToName(Layer layer) {
    return World::Current().layers().LayerToName(layer);
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    return World::Current().layers().GetMask(names);
}

}  // namespace engine
