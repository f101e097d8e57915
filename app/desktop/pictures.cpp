/*
 * Supplies the textures, sprites and materials that the program asks for by name, and saves
 * finished frames as PNG files. UseDesktopPictures registers loaders that run later, when an asset
 * is wanted. The texture loader tries an image file, then a JSON size, then DrawnPicture, and ends
 * with a blank, so it hands back a texture for whatever name it gets. DrawnPicture computes its
 * icons pixel by pixel from signed distances, which Paint samples and the inside helper turns into
 * soft-edged coverage.
 */
#include "app/desktop/pictures.h"

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/asset.h"
#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"

#include "engine/platform/picture_library.h"

namespace desktop {

using engine::Color;
using engine::Texture2D;

namespace {

// Eases from 0 at edge0 to 1 at edge1, flat at both ends and clamped outside them. The edges must
// differ, as their difference is the divisor.
float Smooth(float edge0, float edge1, float x) {
    float t = std::fmin(std::fmax((x - edge0) / (edge1 - edge0), 0.0f), 1.0f);
    return t * t * (3 - 2 * t);
}

// Fills a square picture from a coverage function over -1..1 (y up), anti-aliased by a
// one-pixel ramp that the function returns as a signed distance in pixels.
std::shared_ptr<Texture2D> Paint(const std::string& name, int size, auto shade) {
    auto t = std::make_shared<Texture2D>(name, size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Samples at pixel centres so shapes stay symmetric: with size 64, x = 0 gives -0.984
            // and x = 63 gives +0.984. Row 0 is the bottom of the picture. The third argument to
            // shade is one pixel's width in these units, 2/64 = 0.03125.
            float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2 - 1;
            float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2 - 1;
            t->SetPixel(x, y, shade(u, v, 2.0f / static_cast<float>(size)));
        }
    t->Apply();
    return t;
}

}  // namespace

// Returns null for a name it has no drawing for; the texture loader relies on that to go on to its
// blank picture.
std::shared_ptr<Texture2D> DrawnPicture(const std::string& name) {
    const Color white = Color::white();
    // Coverage is 1 at d = -px, 0.5 on the outline and 0 at d = px.
    auto inside = [](float d, float px) { return 1 - Smooth(-px, px, d); };  // d < 0 inside
    if (name == "crosshair") {
        // A small ring with a dot: white with a dark rim so it reads on any wall.
        return Paint(name, 64, [&](float u, float v, float px) {
            float r = std::sqrt(u * u + v * v);
            // Distance to a band: the ring covers radii 0.43 to 0.67. Taking the minimum with the
            // dot joins the two shapes, and subtracting 0.1 more grows both outwards for the rim.
            float ring = std::fabs(r - 0.55f) - 0.12f;
            float dot = r - 0.16f;
            float shape = std::fmin(ring, dot);
            float rim = shape - 0.1f;
            float a = inside(shape, px);
            float edge = inside(rim, px);
            // Where a is 1 the pixel is opaque white; where only the rim covers it, nearly black
            // at half opacity.
            Color c{a + (1 - a) * 0.1f, a + (1 - a) * 0.1f, a + (1 - a) * 0.12f, std::fmax(a, edge * 0.5f)};
            return c;
        });
    }
    if (name == "coin_icon" || name == "coin") {
        return Paint(name, 64, [&](float u, float v, float px) {
            float r = std::sqrt(u * u + v * v);
            float a = inside(r - 0.92f, px);
            float innerRing = inside(std::fabs(r - 0.66f) - 0.05f, px);
            // Shading runs from 0.7 at the bottom to 1.0 at the top, as if lit from above.
            float light = 0.85f + 0.15f * v;
            return Color{light * (1.0f - 0.1f * innerRing), light * (0.78f - 0.15f * innerRing), 0.2f * light, a};
        });
    }
    if (name == "action_hand" || name == "hand") {
        // A pointing hand in a ring: palm disc, a raised finger.
        return Paint(name, 96, [&](float u, float v, float px) {
            float palm = std::sqrt(u * u / 0.16f + (v + 0.2f) * (v + 0.2f) / 0.12f) - 1;
            float finger = std::fmax(std::fabs(u + 0.05f) - 0.11f, std::fabs(v - 0.3f) - 0.38f);
            float thumb = std::fmax(std::fabs(u - 0.38f) - 0.09f, std::fabs(v + 0.05f) - 0.16f);
            // The palm's ellipse value is not a true distance, so it is scaled by 0.3 to bring its
            // edge softness nearer to that of the two boxes.
            float d = std::fmin(std::fmin(palm * 0.3f, finger), thumb);
            float a = inside(d, px);
            return Color{1, 1, 1, a};
        });
    }
    // An arrow along +x: a head and a shaft, longer than wide so its direction reads at a glance
    // when it is turned; a dark rim keeps it visible on pale walls.
    auto arrowShape = [](float x, float y) {
        // The head's tip is at x = 0.82 / 0.95, about 0.86, and its base at x = -0.12 is about
        // 0.55 to either side. The shaft runs from -0.9 to 0, overlapping the head so no seam
        // shows between them.
        float head = std::fmax(std::fabs(y) * 1.7f + x * 0.95f - 0.82f, -x - 0.12f);
        float shaft = std::fmax(std::fabs(y) - 0.17f, std::fmax(x - 0.0f, -x - 0.9f));
        return std::fmin(head, shaft);
    };
    if (name == "target_arrow" || name == "arrow") {
        return Paint(name, 64, [&](float u, float v, float px) {
            float d = arrowShape(u, v);
            float a = inside(d, px);
            float rim = inside(d - 0.08f, px);
            float k = a;  // the fill is gold, the rim dark
            return Color{0.12f + 0.88f * k, 0.1f + 0.72f * k, 0.08f + 0.17f * k, std::fmax(a, rim * 0.75f)};
        });
    }
    if (name == "player_mark") {
        return Paint(name, 64, [&](float u, float v, float px) {
            // The same arrow pointing up the map.
            float d = arrowShape(v, u);
            float a = inside(d, px);
            float rim = inside(d - 0.1f, px);
            return Color{a, a, a, std::fmax(a, rim * 0.7f)};
        });
    }
    if (name == "tick" || name == "check") {
        return Paint(name, 64, [&](float u, float v, float px) {
            auto seg = [](float x, float y, float ax, float ay, float bx, float by) {
                float pax = x - ax, pay = y - ay, bax = bx - ax, bay = by - ay;
                // Position of the nearest point along the segment, clamped to 0..1 so the ends
                // come out round. The two ends must differ, or this divides by zero.
                float h = std::fmin(std::fmax((pax * bax + pay * bay) / (bax * bax + bay * bay), 0.0f), 1.0f);
                float dx = pax - bax * h, dy = pay - bay * h;
                return std::sqrt(dx * dx + dy * dy);
            };
            // Both strokes share the corner (-0.15, -0.45); subtracting 0.14 gives them that
            // half-width.
            float d = std::fmin(seg(u, v, -0.6f, 0.0f, -0.15f, -0.45f), seg(u, v, -0.15f, -0.45f, 0.65f, 0.5f)) - 0.14f;
            return Color{0.35f, 0.9f, 0.45f, inside(d, px)};
        });
    }
    if (name == "circle" || name == "Knob" || name == "joystick") {
        return Paint(name, 64, [&](float u, float v, float px) {
            return Color{white.r, white.g, white.b, inside(std::sqrt(u * u + v * v) - 0.95f, px)};
        });
    }
    return nullptr;
}

void UseDesktopPictures(const std::string& contentRoot) {
    // Loaders for every world the game makes (the library itself belongs to each world).
    const std::string folder = contentRoot + "/textures/";
    // The folder is captured by value because the loader runs after this function has returned.
    engine::AssetLibrary::SetDefaultLoader<Texture2D>([folder](const std::string& n) -> std::shared_ptr<Texture2D> {
        const std::string path = folder + n + ".png";
        // With an error code, a failed lookup counts as no file instead of throwing.
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) {
            int w = 0, h = 0, comp = 0;
            stbi_set_flip_vertically_on_load(1);  // rows from the bottom, as textures keep them
            // Asking for 4 channels makes the data RGBA whatever the file holds, which the w * h *
            // 4 copy below depends on.
            unsigned char* data = stbi_load(path.c_str(), &w, &h, &comp, 4);
            if (data) {
                auto t = std::make_shared<Texture2D>(n, 1, 1);
                t->SetPixelsRGBA(w, h, std::vector<uint8_t>(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4));
                stbi_image_free(data);
                return t;
            }
            // An unreadable image is not final: the search goes on with the JSON file and the
            // drawn pictures.
            engine::Log::Warning("picture '" + path + "' could not be read: " + stbi_failure_reason());
        }
        // NAME.json gives a blank picture of a size, for cameras to draw into:
        //   {"width": 256, "height": 256}
        if (std::ifstream in(folder + n + ".json"); in) {
            // Exceptions are off, so bad JSON comes back as a discarded value. The object test
            // must precede the value calls, which throw on anything else.
            nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
            const bool ok = !j.is_discarded() && j.is_object() && j.value("width", 0) >= 1 && j.value("height", 0) >= 1 &&
                            j.value("width", 0) <= 4096 && j.value("height", 0) <= 4096;
            if (ok) return std::make_shared<Texture2D>(n, j.value("width", 0), j.value("height", 0));
            engine::Log::Error("picture '" + folder + n + ".json': needs \"width\" and \"height\" from 1 to 4096");
        }
        if (auto drawn = DrawnPicture(n)) return drawn;
        engine::Log::Warning("picture '" + n + "' is neither a file in " + folder + " nor one the game draws: shown blank");
        return std::make_shared<Texture2D>(n, 4, 4);
    });
    engine::AssetLibrary::SetDefaultLoader<engine::Sprite>([](const std::string& n) {
        // The library is looked up when the sprite loads, not at registration, so the texture
        // comes from the library current at that moment.
        return engine::Sprite::Create(n, engine::AssetLibrary::Get().Find<Texture2D>(n));
    });
    // Materials: <content>/materials/NAME.json when there is one, else a plain white material.
    const std::string materials = contentRoot + "/materials/";
    engine::AssetLibrary::SetDefaultLoader<engine::Material>([materials](const std::string& n) {
        auto m = std::make_shared<engine::Material>(n);
        std::ifstream in(materials + n + ".json");
        // A missing file is normal and gives the plain material silently; a faulty one is logged
        // and a material is still returned.
        if (!in) return m;
        nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        std::string error;
        if (j.is_discarded()) error = "not valid JSON";
        else m->Read(j, error);
        if (!error.empty()) engine::Log::Error("material '" + materials + n + ".json': " + error);
        return m;
    });
}

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height, std::string& why) {
    // Rows must be packed without padding, 3 bytes a pixel, so 2 by 2 needs 12 bytes. The size is
    // multiplied as size_t to keep large pictures from overflowing int. On success why is left
    // untouched.
    if (width <= 0 || height <= 0 || rgb.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 3) {
        why = "no picture to write";
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3)) {
        why = "could not write '" + path + "'";
        return false;
    }
    return true;
}

}  // namespace desktop
