#pragma once
// Pictures: RGBA, 8 bits a channel, rows from the bottom up (as sampling coordinates run).
// Decoding of picture files lives elsewhere; this holds the result.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/math/math.h"

namespace engine {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp, Mirror };

class Texture2D : public Asset {
public:
    Texture2D() = default;
    // A texture of the given size filled with opaque white.
    Texture2D(std::string name, int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    // width * height * 4 bytes, row 0 at the bottom.
    const std::vector<uint8_t>& pixels() const { return pixels_; }

    // Replaces size and contents; false (nothing changed) when the byte count does not match.
    bool SetPixelsRGBA(int width, int height, std::vector<uint8_t> rgba);
    // Out-of-range coordinates are clamped; an empty texture reads clear.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    // Bumps the version so a renderer re-uploads the pixels.
    void Apply() { ++version_; }
    uint64_t version() const { return version_; }

    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;

    // A shared 4 x 4 opaque white texture.
    static std::shared_ptr<Texture2D> whiteTexture();

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
    uint64_t version_ = 1;
};

}  // namespace engine
