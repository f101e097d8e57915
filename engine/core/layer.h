#pragma once
// Layers by name. A game object is on one layer (a Layer, numbered 0..31); queries and cameras
// take a LayerMask, a bit set of layers. The two never convert into each other by themselves:
// a mask of one layer is written LayerMask::Of(layer), so a layer number can never be passed
// where a mask is meant (or the other way round).
//
// The built-in names are fixed: "Default" = 0, "TransparentFX" = 1, "Ignore Raycast" = 2,
// "Water" = 4, "UI" = 5. Any other name gets the next free number from 8 up the first time it is
// used (a scene file naming it, or code asking for it), so code and scenes can name layers
// without a central list. The table belongs to a world (the static helpers use the current
// one), so numbers are stable for a world's life, not across worlds or runs: store names.
#include <array>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>

namespace engine {

class Layer {
public:
    constexpr Layer() = default;  // "Default"
    constexpr explicit Layer(int index) : index_(index) {}
    constexpr int index() const { return index_; }
    // False for the "no such layer" answer of a look-up (and any number outside 0..31).
    constexpr bool valid() const { return index_ >= 0 && index_ < 32; }
    friend constexpr bool operator==(Layer, Layer) = default;
    friend std::ostream& operator<<(std::ostream& os, Layer l) { return os << "layer " << l.index_; }

private:
    int index_ = 0;
};

struct LayerMask {
    int value = 0;

    constexpr LayerMask() = default;
    constexpr explicit LayerMask(int bits) : value(bits) {}
    // The mask with only this layer's bit (none for an invalid layer).
    static constexpr LayerMask Of(Layer layer) {
        return LayerMask(layer.valid() ? static_cast<int>(1u << layer.index()) : 0);
    }
    static constexpr LayerMask Everything() { return LayerMask(~0); }
    static constexpr LayerMask Nothing() { return LayerMask(0); }

    constexpr bool Contains(Layer layer) const {
        return layer.valid() && ((static_cast<unsigned>(value) >> layer.index()) & 1u);
    }
    constexpr LayerMask operator|(LayerMask o) const { return LayerMask(value | o.value); }
    constexpr LayerMask operator&(LayerMask o) const { return LayerMask(value & o.value); }
    constexpr LayerMask operator~() const { return LayerMask(~value); }
    LayerMask& operator|=(LayerMask o) { return value |= o.value, *this; }
    friend constexpr bool operator==(LayerMask, LayerMask) = default;
    friend std::ostream& operator<<(std::ostream& os, LayerMask m) { return os << "mask " << m.value; }

    // The layer's number in the current world, assigning one on first use; an invalid layer for
    // "" or when all 32 are taken.
    static Layer NameToLayer(std::string_view name);
    // The layer's name; "" for a number with no name.
    static std::string LayerToName(Layer layer);
    // The mask with every named layer's bit set.
    static LayerMask GetMask(std::initializer_list<std::string_view> names);
};

// One world's layer names (World::layers()).
class LayerTable {
public:
    LayerTable();
    Layer NameToLayer(std::string_view name);
    std::string LayerToName(Layer layer) const;
    LayerMask GetMask(std::initializer_list<std::string_view> names);

private:
    std::array<std::string, 32> names_;
};

}  // namespace engine
