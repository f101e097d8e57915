/*
 * Builds sprites over a texture and converts their pixel rectangle to texture coordinates.
 */
#include "engine/render/sprite.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::string n, std::shared_ptr<Texture2D> tex, Rect r, Vector2 pivot,
                                       float pixelsPerUnit) {
    auto s = std::make_shared<Sprite>(std::move(n));
    s->texture = std::move(tex);
    s->rect = r;
    s->pivot = pivot;
    // Zero or less falls back to 100, since size() divides by this value.
    s->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
    return s;
}

std::shared_ptr<Sprite> Sprite::Create(std::string n, std::shared_ptr<Texture2D> tex) {
    Rect r{};
    // The size has to be read before tex is moved into the call below.
    if (tex) r = {0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())};
    return Create(std::move(n), std::move(tex), r);
}

Rect Sprite::uv() const {
    if (!texture || texture->width() == 0 || texture->height() == 0) return {0, 0, 1, 1};
    float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    // A 32 x 16 rect at (64, 0) in a 128 x 64 texture gives {0.5, 0, 0.25, 0.25}.
    return {rect.x / w, rect.y / h, rect.width / w, rect.height / h};
}

}  // namespace engine
