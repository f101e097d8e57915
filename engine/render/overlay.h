#pragma once
// The overlay drawn over the 3D picture each frame: interface canvases first, then the
// immediate GUI pass. Plain data, rebuilt every frame, read by the renderer and by tests.
// Builders add commands with Add, which hands back the storage (text, glyphs) of the command
// that stood in the same place before the last Clear, so a list rebuilt to much the same shape
// every frame allocates nothing.
//
// Coordinates are pixels with the origin at the top-left corner of the screen and y growing
// downwards (the interface works in y-up screen pixels and converts when it fills the list).
#include <memory>
#include <string>
#include <vector>

#include "engine/math/math.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace engine {

class Component;

enum class OverlayKind { Image, Text };
// How a filled image is cut: the part of the rectangle kept for fillAmount.
enum class OverlayFill { None, Horizontal, Vertical, Radial90, Radial180, Radial360 };
// How an image's picture covers its rectangle: stretched, cut in nine by the sprite's borders
// (corners keep their size), repeated, or cut by a fill amount (see `fill`).
enum class OverlayImageType { Simple, Sliced, Tiled, Filled };
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
// What a text does with a line wider than its rectangle: break it at spaces, or run on.
enum class HorizontalWrapMode { Wrap, Overflow };
// What a text does with lines below its rectangle: drop the lines that do not fit, or draw on.
enum class VerticalWrapMode { Truncate, Overflow };

// One laid out glyph of a text command.
struct OverlayGlyph {
    Rect rect{};   // overlay pixels (y down), before the command's transform
    Rect uv{};     // in the glyph atlas, 0..1, v = 0 at its bottom row: the quad's top edge samples v = uv.y + uv.height
};

struct OverlayCommand {
    OverlayKind kind = OverlayKind::Image;
    Rect rect{};                                   // before `transform`
    Matrix4x4 transform = Matrix4x4::identity();   // applied to the rect's corners (GUI rotation)
    Color color = Color::white();                  // group opacity already multiplied in
    // Image: a sprite, else a texture with uv, else a plain coloured rectangle.
    std::shared_ptr<Sprite> sprite;
    std::shared_ptr<Texture2D> texture;
    Rect uv{0, 0, 1, 1};
    bool preserveAspect = false;
    OverlayImageType imageType = OverlayImageType::Simple;
    OverlayFill fill = OverlayFill::None;
    float fillAmount = 1.0f;                       // 0..1
    int fillOrigin = 0;                            // Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top
    bool fillClockwise = true;
    // Text.
    std::string text;
    float fontSize = 14;                           // screen pixels
    TextAnchor alignment = TextAnchor::UpperLeft;
    std::string font;
    FontStyle fontStyle = FontStyle::Normal;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1;
    // The laid out text, filled by the engine's text layout only when a renderer takes the
    // overlay (empty in headless runs, and when no font could be loaded). Each glyph is a quad
    // drawn with `color` from `glyphAtlas`: a signed distance field in the alpha channel (RGB
    // white), 0.5 on the glyph's outline, rising to 1 inside and falling to 0 outside over
    // `sdfSpread` atlas texels. The atlas may grow between frames (its version changes); the
    // uvs of every command refer to the atlas as it is in the same frame.
    std::vector<OverlayGlyph> glyphs;
    std::shared_ptr<Texture2D> glyphAtlas;
    float sdfSpread = 0;
    // Clipping (masks, scroll views).
    bool clip = false;
    Rect clipRect{};
    // The component that drew it (null for the GUI pass).
    const Component* source = nullptr;
};

struct OverlayDrawList {
    std::vector<OverlayCommand> commands;
    // Empties the list, keeping the commands' storage for Add.
    void Clear() {
        spare_.swap(commands);
        commands.clear();
        for (OverlayCommand& c : spare_) {  // nothing outlives its frame but storage
            c.sprite.reset();
            c.texture.reset();
            c.glyphAtlas.reset();
        }
    }
    // A command with every field at its default, appended.
    OverlayCommand& Add() {
        const size_t i = commands.size();
        if (i >= spare_.size()) return commands.emplace_back();
        OverlayCommand& old = spare_[i];
        std::string text = std::move(old.text), font = std::move(old.font);
        std::vector<OverlayGlyph> glyphs = std::move(old.glyphs);
        text.clear();
        font.clear();
        glyphs.clear();
        OverlayCommand& c = commands.emplace_back();
        c.text = std::move(text);
        c.font = std::move(font);
        c.glyphs = std::move(glyphs);
        return c;
    }

private:
    std::vector<OverlayCommand> spare_;  // the commands before the last Clear
};

}  // namespace engine
