#pragma once
// Small pictures made in memory for the in-house ad tests.
#include <string>

#include "engine/platform/picture_library.h"

namespace adstest {

inline std::string Png(int width, int height) {
    std::string png;
    std::string rgba(static_cast<size_t>(width * height * 4), '\x7f');
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), static_cast<size_t>(size)); },
        &png, width, height, 4, rgba.data(), width * 4);
    return png;
}

}  // namespace adstest
