#pragma once
// How scene files read and write layer masks (the types are in layer.h).
#include <cstdint>
#include <limits>

#include "engine/core/layer.h"
#include "engine/core/registry.h"

namespace engine {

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
        LayerMask mask;
        for (const Json& n : j) {
            if (!n.is_string()) return (err = "expected a list of layer names"), false;
            Layer layer = ctx.layers().NameToLayer(n.get<std::string>());
            if (!layer.valid()) {
                ctx.Warn("no layer can be given to \"" + n.get<std::string>() + "\"");
                continue;
            }
            mask |= LayerMask::Of(layer);
        }
        m = mask;
        return true;
    }
    static Json Write(const LayerMask& m) {
        Json names = Json::array();
        for (int i = 0; i < 32; ++i)
            if (m.Contains(Layer(i))) {
                std::string n = LayerMask::LayerToName(Layer(i));
                if (n.empty()) return m.value;  // an unnamed layer: only the number says it all
                names.push_back(n);
            }
        return names;
    }
};

}  // namespace engine
