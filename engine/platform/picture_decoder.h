#pragma once
// Pictures from bytes (PNG, JPEG, BMP, GIF, TGA...) decoded into textures. Sizes are checked
// from the header before any pixel is decoded, so a hostile file cannot ask for a huge buffer.
#include <memory>
#include <string>

#include "engine/render/texture.h"

namespace engine {

struct PictureLimits {
    int maxSide = 4096;               // pixels along either side
    long long maxPixels = 4096 * 2048;
};

// Null, with the reason in `error`, when the bytes are no picture or the picture is too large.
std::shared_ptr<Texture2D> DecodePicture(const std::string& bytes, const std::string& name, std::string& error,
                                         const PictureLimits& limits = {});

}  // namespace engine
