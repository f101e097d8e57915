#pragma once
// Layers by name. A game object's layer is a number 0..31; masks are bit sets of layers.
//
// The built-in names are fixed: "Default" = 0, "TransparentFX" = 1, "Ignore Raycast" = 2,
// "Water" = 4, "UI" = 5. Any other name gets the next free number from 8 up the first time it is
// used (a scene file naming it, or code asking for it), so code and scenes can name layers
// without a central list. Numbers are stable for the run, not across runs: store names, not
// numbers.
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>

#include "engine/core/registry.h"

namespace engine {

struct LayerMask {
    int value = 0;

    LayerMask() = default;
    LayerMask(int v) : value(v) {}
    operator int() const { return value; }
    bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1; }

    // The layer's number, assigning one on first use; -1 for "" or when all 32 are taken.
    static int NameToLayer(std::string_view name);
    // The layer's name; "" for a number with no name.
    static std::string LayerToName(int layer);
    // The mask with every named layer's bit set.
    static int GetMask(std::initializer_list<std::string_view> names);
};

// In scene files a mask is a list of layer names (["Default", "Water"]) or a number.
template <>
struct Codec<LayerMask> {
    static bool Read(const Json& j, LayerMask& m, ReadContext& ctx, std::string& err) {
        if (j.is_number_integer()) {
            // A mask is 32 layer bits, written signed (-1) or unsigned (4294967295).
            const bool fits = j.is_number_unsigned()
                                  ? j.get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max()
                                  : j.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                                        j.get<std::int64_t>() <= std::numeric_limits<std::uint32_t>::max();
            if (!fits) return (err = j.dump() + " is not a 32-bit mask"), false;
            m.value = static_cast<int>(static_cast<std::uint32_t>(j.get<std::int64_t>()));
            return true;
        }
        if (!j.is_array()) return (err = "expected a list of layer names"), false;
        int mask = 0;
        for (const Json& n : j) {
            if (!n.is_string()) return (err = "expected a list of layer names"), false;
            int layer = LayerMask::NameToLayer(n.get<std::string>());
            if (layer < 0) {
                ctx.Warn("no layer can be given to \"" + n.get<std::string>() + "\"");
                continue;
            }
            mask |= 1 << layer;
        }
        m.value = mask;
        return true;
    }
    static Json Write(const LayerMask& m) {
        Json names = Json::array();
        for (int i = 0; i < 32; ++i)
            if (m.Contains(i)) {
                std::string n = LayerMask::LayerToName(i);
                if (n.empty()) return m.value;  // an unnamed layer: only the number says it all
                names.push_back(n);
            }
        return names;
    }
};

}  // namespace engine
