#pragma once
// Fonts and text layout: glyphs rendered as signed distance fields into one atlas texture,
// line metrics, wrapping, alignment, truncation and measuring. A renderer only draws the quads
// this produces (see OverlayCommand). FreeType stays inside font_library.cpp.
//
// Faces are opened when the library is made; glyphs are rendered the first time a text needs
// them and kept. A missing font file logs one line and texts lay out with no glyphs (and
// measure as empty); nothing fails.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/math.h"
#include "engine/render/overlay.h"
#include "engine/render/texture.h"

namespace engine {

// The font files of the four styles; a style whose file is missing falls back to the regular one.
struct FontFiles {
    std::string regular, bold, italic, boldItalic;
    // DejaVu Sans from the system's font folder.
    static FontFiles SystemDefault();
};

// Everything besides the string and the rectangle that decides where glyphs go.
struct TextSettings {
    float fontSize = 14;  // pixels from line to line at lineSpacing 1, as the font's own metrics scale
    FontStyle style = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1;
    bool operator==(const TextSettings&) const = default;
};

struct TextLayout {
    // Quads relative to the rectangle's top-left corner (y down).
    std::vector<OverlayGlyph> glyphs;
    int lineCount = 0;     // lines kept
    Vector2 size{};        // the kept lines' extent: widest line, first line's top to last line's bottom
};

class FontLibrary {
public:
    explicit FontLibrary(FontFiles files = FontFiles::SystemDefault());
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    bool hasFont() const;  // the regular face opened

    // Lays a UTF-8 string out in a rectangle of the given size (invalid bytes show as U+FFFD).
    // Repeated calls with the same arguments are answered from a cache.
    TextLayout Layout(std::string_view text, Vector2 rectSize, const TextSettings& settings);
    // The size the text wants: with wrapWidth 0 its longest line unbroken, else broken to fit
    // wrapWidth. Height counts every line (nothing is truncated).
    Vector2 Measure(std::string_view text, const TextSettings& settings, float wrapWidth = 0);
    // The height of one line at a font size (ascent to descent plus the font's gap).
    float LineHeight(float fontSize) const;

    // Fills a text command's glyphs, atlas and spread from its own fields.
    void LayOut(OverlayCommand& cmd);
    // Every text command of a list.
    void LayOut(OverlayDrawList& list);

    // The distance-field atlas: RGB white, alpha the distance (0.5 on the outline).
    const std::shared_ptr<Texture2D>& atlas() const;
    // Atlas texels over which the distance runs from the outline to 0 or 1.
    float sdfSpread() const;
    static constexpr int kMaxAtlasSize = 4096;

private:
    // The cached layout (valid until the next call).
    const TextLayout& CachedLayout(std::string_view text, Vector2 rectSize, const TextSettings& settings);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
