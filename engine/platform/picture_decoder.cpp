/*
 * Decodes an in-memory picture into an RGBA texture by way of stb_image. The header is read first,
 * and only a picture within the limits goes on to the full decode, whose pixels are then copied
 * into the texture. Each failure sets the error text and returns null.
 */
#include "engine/platform/picture_decoder.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wnull-dereference"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wpedantic"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include <cstring>
#include <limits>

namespace engine {

std::shared_ptr<Texture2D> DecodePicture(const std::string& bytes, const std::string& name, std::string& error,
                                         const PictureLimits& limits) {
    // stb_image takes the length as an int, so longer input is refused before the cast below.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        error = bytes.empty() ? "empty picture" : "picture file too large";
        return nullptr;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int w = 0, h = 0, comp = 0;
    if (!stbi_info_from_memory(data, length, &w, &h, &comp)) {
        error = std::string("not a picture (") + stbi_failure_reason() + ")";
        return nullptr;
    }
    // Both limits count: with the defaults 4096x4096 passes the side check but fails on pixels,
    // while 4096x2048 just fits. The product is taken in long long so that it cannot overflow an
    // int.
    if (w <= 0 || h <= 0 || w > limits.maxSide || h > limits.maxSide ||
        static_cast<long long>(w) * h > limits.maxPixels) {
        error = "picture of " + std::to_string(w) + "x" + std::to_string(h) + " pixels is over the size limit";
        return nullptr;
    }
    stbi_set_flip_vertically_on_load_thread(1);  // rows from the bottom, as textures keep them
    // Asking for 4 channels makes stb_image expand grey or RGB pictures to RGBA, whatever comp
    // reports.
    stbi_uc* pixels = stbi_load_from_memory(data, length, &w, &h, &comp, 4);
    if (!pixels) {
        error = std::string("picture could not be decoded (") + stbi_failure_reason() + ")";
        return nullptr;
    }
    std::vector<uint8_t> rgba(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    auto texture = std::make_shared<Texture2D>(name, w, h);
    texture->SetPixelsRGBA(w, h, std::move(rgba));
    return texture;
}

}  // namespace engine
