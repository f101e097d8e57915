#pragma once
// Pictures from bytes (PNG or JPEG, told by their signature) decoded into textures. Anything
// else is refused before the decoder sees it, and sizes are checked from the header before any
// pixel is decoded, so a hostile file cannot ask for a huge buffer.
#include <memory>
#include <string>

#include "engine/render/texture.h"

namespace engine {

struct PictureLimits {
    int maxSide = 4096;               // pixels along either side
    long long maxPixels = 4096 * 2048;
};

enum class PictureFormat { None, Png, Jpeg };
// The format the bytes' signature names; None for anything but PNG and JPEG.
PictureFormat SniffPicture(const std::string& bytes);

// Null, with the reason in `error`, when the bytes are no picture or the picture is too large.
std::shared_ptr<Texture2D> DecodePicture(const std::string& bytes, const std::string& name, std::string& error,
                                         const PictureLimits& limits = {});

}  // namespace engine
