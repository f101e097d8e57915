/*
 * Stores RGBA bytes and converts between them and float colours. The constructor and SetPixelsRGBA
 * keep pixels_ at width_ * height_ * 4 bytes, which the index arithmetic relies on. SetPixelsRGBA
 * raises the version itself; after SetPixel that is left to Apply, so many writes can share one
 * upload.
 */
#include "engine/render/texture.h"

#include <algorithm>

namespace engine {

namespace {
// The cast truncates, so adding 0.5 rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

Texture2D::Texture2D(std::string n, int w, int h) {
    SetName(std::move(n));
    width_ = std::max(0, w);
    height_ = std::max(0, h);
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 255);
}

bool Texture2D::SetPixelsRGBA(int w, int h, std::vector<uint8_t> rgba) {
    if (w < 0 || h < 0 || rgba.size() != static_cast<size_t>(w) * static_cast<size_t>(h) * 4) return false;
    width_ = w;
    height_ = h;
    pixels_ = std::move(rgba);
    ++version_;
    return true;
}

Color Texture2D::GetPixel(int x, int y) const {
    if (width_ == 0 || height_ == 0) return Color::clear();
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    // In a texture 4 wide, (1, 2) is pixel 2 * 4 + 1 = 9 and starts at byte 36.
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    return {pixels_[i] / 255.0f, pixels_[i + 1] / 255.0f, pixels_[i + 2] / 255.0f, pixels_[i + 3] / 255.0f};
}

void Texture2D::SetPixel(int x, int y, Color c) {
    // Unlike a read, a write outside is dropped, not moved to the edge; this also covers an empty
    // texture.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    pixels_[i] = ToByte(c.r);
    pixels_[i + 1] = ToByte(c.g);
    pixels_[i + 2] = ToByte(c.b);
    pixels_[i + 3] = ToByte(c.a);
}

std::shared_ptr<Texture2D> Texture2D::whiteTexture() {
    static std::shared_ptr<Texture2D> white = std::make_shared<Texture2D>("white", 4, 4);
    return white;
}

}  // namespace engine
