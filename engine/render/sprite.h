#pragma once
// A sprite: a rectangle of a texture with a pivot, looked up by name like every asset
// (AssetLibrary::Get().Find<Sprite>("Tick")).
#include <memory>
#include <string>

#include "engine/core/asset.h"
#include "engine/math/math.h"
#include "engine/render/texture.h"

namespace engine {

class Sprite : public Asset {
public:
    Sprite() = default;
    explicit Sprite(std::string name) : Asset(std::move(name)) {}

    // rect in texture pixels (a null texture gives an empty rect unless one is given);
    // pivot as fractions of the rect (0.5, 0.5 is the centre).
    static std::shared_ptr<Sprite> Create(std::string name, std::shared_ptr<Texture2D> texture, Rect rect,
                                          Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f);
    // The whole texture, pivot in the centre.
    static std::shared_ptr<Sprite> Create(std::string name, std::shared_ptr<Texture2D> texture);

    std::shared_ptr<Texture2D> texture;
    Rect rect{};                       // pixels in the texture
    Vector2 pivot{0.5f, 0.5f};         // fraction of rect
    float pixelsPerUnit = 100.0f;
    Vector4 border{};                  // left, bottom, right, top in pixels (sliced drawing)

    // Texture coordinates of rect (0..1); the full square when there is no texture.
    Rect uv() const;
    // World size when drawn by a sprite renderer.
    Vector2 size() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
};

}  // namespace engine
