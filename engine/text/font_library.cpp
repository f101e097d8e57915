/*
 * Turns UTF-8 strings into positioned glyph quads, rendering glyphs with FreeType as distance
 * fields packed into one atlas texture. A layout request is looked up in a cache first; on a miss
 * the text is decoded, broken into lines at a fixed base size, scaled to the font size and
 * aligned, and glyphs not yet rendered are packed on the way. Measuring takes the same
 * line-breaking path but renders nothing. The atlas size is the shared state to watch: growing it
 * makes earlier uvs wrong, so the layout cache is emptied and layouts in progress are done again.
 */
#include "engine/text/font_library.h"

#include <cstring>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <unordered_map>

#include "engine/core/log.h"

namespace engine {

namespace {

// Glyphs are rendered once at this pixel size and scaled for every font size.
constexpr int kBaseSize = 40;
constexpr int kSpread = 5;         // texels of distance on each side of the outline
// Growth doubles this without clamping, so it must reach kMaxAtlasSize by doubling: 256, 512,
// 1024, 2048, 4096.
constexpr int kInitialAtlas = 256;
constexpr int kGap = 1;            // empty texels between glyphs, so bilinear sampling does not bleed
// On a miss with this many entries held, the whole cache is emptied before the new one goes in;
// there is no per-entry eviction.
constexpr size_t kLayoutCacheLimit = 1024;
constexpr uint32_t kReplacement = 0xFFFD;

// The result indexes Impl's faces and opened arrays and goes into the layout cache key, so it must
// agree with the order in which the constructor opens the files.
int StyleIndex(FontStyle s) {
    switch (s) {
        case FontStyle::Bold: return 1;
        case FontStyle::Italic: return 2;
        case FontStyle::BoldAndItalic: return 3;
        default: return 0;
    }
}

// UTF-8 to code points; a malformed or truncated sequence becomes one U+FFFD.
std::vector<uint32_t> DecodeUtf8(std::string_view s) {
    // No sequence yields more code points than it has bytes, so the byte count is enough room.
    std::vector<uint32_t> out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        int extra = 0;
        uint32_t cp = 0;
        // The lead byte's high bits give the number of continuation bytes, each adding six bits.
        // E2 82 AC starts with cp = 2 and extra = 2, then becomes 130, then 8364, which is U+20AC.
        if (b < 0x80) {
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1, cp = b & 0x1Fu;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2, cp = b & 0x0Fu;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3, cp = b & 0x07u;
        } else {
            // A stray continuation byte, or a byte that can't start a sequence, is replaced on its
            // own, and decoding resumes at the next byte.
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        bool ok = true;
        size_t j = 1;
        for (; j <= static_cast<size_t>(extra); ++j) {
            // Stopping here leaves j at the first byte that doesn't belong, so that byte is
            // decoded afresh. E2 82 41 stops with j = 2, giving one U+FFFD followed by "A".
            if (i + j >= s.size() || (static_cast<unsigned char>(s[i + j]) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + j]) & 0x3Fu);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        static constexpr uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
        // kMin is indexed by the continuation count. C0 80 decodes to 0, below the two-byte
        // minimum of 0x80, so it is rejected; j is then 2 and both bytes give a single U+FFFD.
        if (ok && (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            // Skip the lead byte and the continuation bytes that belonged to it.
            out.push_back(kReplacement);
            i += j;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// Filled in two stages: measuring sets only the advance, rendering sets the rest. The atlas
// position is kept in texels, not uvs, so it stays right when the atlas grows. A glyph can be
// rendered without being in the atlas; its advance still moves the pen.
struct Glyph {
    float advance = 0;           // base-size pixels
    int width = 0, height = 0;   // distance-field bitmap, texels
    float left = 0, top = 0;     // bitmap's top-left corner from the pen on the baseline (y up)
    int atlasX = 0, atlasY = 0;  // bitmap's bottom-left texel
    bool rendered = false;       // rendering was tried (an outline-less glyph has no bitmap)
    bool inAtlas = false;
};

// One opened font file with its own glyphs by code point. The FT_Face is owned here by hand and
// released in ~FontLibrary. References into the map survive later insertions, which lets Get
// return one.
struct Face {
    FT_Face face = nullptr;
    float ascender = 0, descender = 0, height = 0;  // base-size pixels; descender below 0
    bool kerning = false;
    std::unordered_map<uint32_t, Glyph> glyphs;
};

// The range does include the trailing spaces, so it can be longer than its width suggests.
struct Line {
    size_t begin = 0, end = 0;  // code points, end excluded; trailing spaces not counted in width
    float width = 0;            // base-size pixels
};

}  // namespace

FontFiles FontFiles::SystemDefault() {
    const std::string dir = "/usr/share/fonts/truetype/dejavu/";
    return {dir + "DejaVuSans.ttf", dir + "DejaVuSans-Bold.ttf", dir + "DejaVuSans-Oblique.ttf",
            dir + "DejaVuSans-BoldOblique.ttf"};
}

struct FontLibrary::Impl {
    FT_Library ft = nullptr;
    Face faces[4];
    bool opened[4] = {false, false, false, false};
    std::shared_ptr<Texture2D> atlas;
    struct Shelf {
        // A shelf is a horizontal strip of the atlas: y is its bottom row, height includes the
        // gap, and x is the next free column.
        int y = 0, height = 0, x = 0;
    };
    std::vector<Shelf> shelves;
    // First row above all shelves; shelves are stacked upwards and never removed.
    int nextShelfY = 0;
    bool atlasFullLogged = false;
    // Keyed by text, rectangle and settings. The stored uvs are normalised to the atlas size, so
    // the entries are valid only until the next Grow.
    std::map<std::string, TextLayout> cache;

    // An unopened style falls back to the regular face. Null means there is no font at all, and
    // callers answer with an empty or zero result.
    Face* FaceFor(FontStyle s) {
        int i = StyleIndex(s);
        if (opened[i]) return &faces[i];
        return opened[0] ? &faces[0] : nullptr;
    }

    // On failure opened[index] stays false, which is what makes FaceFor fall back.
    bool Open(int index, const std::string& path) {
        if (!ft) return false;
        if (path.empty() || !std::filesystem::is_regular_file(path)) return false;
        Face& f = faces[index];
        if (FT_New_Face(ft, path.c_str(), 0, &f.face) != 0) return false;
        FT_Set_Pixel_Sizes(f.face, 0, kBaseSize);
        // These metrics belong to the size set just above, so the order matters. FreeType gives
        // them in 1/64 pixel, hence the divisions: 2368 becomes 37.
        const FT_Size_Metrics& m = f.face->size->metrics;
        f.ascender = static_cast<float>(m.ascender) / 64.0f;
        f.descender = static_cast<float>(m.descender) / 64.0f;
        f.height = static_cast<float>(m.height) / 64.0f;
        f.kerning = FT_HAS_KERNING(f.face);
        opened[index] = true;
        return true;
    }

    // The glyph's metrics; its distance field is rendered and packed only when `render`.
    Glyph& Get(Face& f, uint32_t cp, bool render) {
        // An entry made by a measuring call satisfies further measuring calls, but the first
        // rendering call goes past it and loads the glyph again to draw it.
        auto it = f.glyphs.find(cp);
        if (it != f.glyphs.end() && (!render || it->second.rendered)) return it->second;
        Glyph& g = f.glyphs[cp];
        FT_UInt index = FT_Get_Char_Index(f.face, cp);
        // A character the font lacks is drawn with the font's U+FFFD glyph, or with glyph 0 if
        // that is missing too. The result is stored under the requested code point.
        if (index == 0 && cp != kReplacement) index = FT_Get_Char_Index(f.face, kReplacement);
        // Hinting would fit the outline to the base size's pixel grid, while this glyph is scaled
        // to other sizes.
        if (FT_Load_Glyph(f.face, index, FT_LOAD_NO_HINTING) != 0) return g;
        g.advance = static_cast<float>(f.face->glyph->advance.x) / 64.0f;
        // Set before the drawing steps, so a glyph that has no outline, fails to render or finds
        // no room isn't tried again on later layouts.
        if (render) g.rendered = true;
        if (!render || f.face->glyph->outline.n_points == 0) return g;
        if (FT_Render_Glyph(f.face->glyph, FT_RENDER_MODE_SDF) != 0) return g;
        // The bitmap lives in the face's glyph slot, which the next FT_Load_Glyph overwrites, so
        // it has to be copied into the atlas before this method returns.
        const FT_Bitmap& bm = f.face->glyph->bitmap;
        g.width = static_cast<int>(bm.width);
        g.height = static_cast<int>(bm.rows);
        g.left = static_cast<float>(f.face->glyph->bitmap_left);
        g.top = static_cast<float>(f.face->glyph->bitmap_top);
        if (g.width == 0 || g.height == 0) return g;
        // With no room left the glyph stays out of the atlas but keeps its advance, so it leaves a
        // blank of the right width.
        if (!Pack(g.width, g.height, g.atlasX, g.atlasY)) {
            g.width = g.height = 0;
            return g;
        }
        // Bitmap rows run top down; the atlas's rows bottom up.
        for (int r = 0; r < g.height; ++r) {
            // Rows are pitch bytes apart, which need not equal the width.
            const unsigned char* row = bm.buffer + static_cast<long>(r) * bm.pitch;
            // With atlasY 20 and height 10, bitmap row 0 lands on atlas row 29 and row 9 on row
            // 20.
            int y = g.atlasY + g.height - 1 - r;
            for (int c = 0; c < g.width; ++c) atlas->SetPixel(g.atlasX + c, y, {1, 1, 1, row[c] / 255.0f});
        }
        g.inAtlas = true;
        // Layout sees this after computing and calls Apply once for all glyphs added.
        dirty = true;
        return g;
    }
    bool dirty = false;

    // Finds room on a shelf, opening a new one or growing the atlas when needed.
    bool Pack(int w, int h, int& outX, int& outY) {
        int needW = w + kGap, needH = h + kGap;
        for (;;) {
            int size = atlas->width();
            // The first shelf that fits is taken, but the glyph must fill at least three quarters
            // of its height, so that low glyphs don't waste tall shelves. On a shelf of 40, a
            // needed height of 30 is accepted (120 >= 120) and 29 is not (116 < 120).
            for (Shelf& s : shelves)
                if (needH <= s.height && needH * 4 >= s.height * 3 && s.x + needW <= size) {
                    outX = s.x, outY = s.y;
                    s.x += needW;
                    return true;
                }
            // No shelf suited, so a new one exactly as high as this glyph needs is opened on top
            // of the others.
            if (nextShelfY + needH <= atlas->height() && needW <= size) {
                shelves.push_back({nextShelfY, needH, needW});
                outX = 0, outY = nextShelfY;
                nextShelfY += needH;
                return true;
            }
            if (size >= kMaxAtlasSize) {
                if (!atlasFullLogged) Log::Warning("Text: the glyph atlas is full; further glyphs are not drawn");
                atlasFullLogged = true;
                return false;
            }
            // The next round reads the new width, so existing shelves gain room on their right as
            // well as new rows above. The loop ends when the glyph fits or the size limit is
            // reached.
            Grow();
        }
    }

    // Doubles the atlas; packed glyphs keep their texels, so only normalised uvs change.
    void Grow() {
        int oldW = atlas->width(), oldH = atlas->height();
        int w = oldW * 2, h = oldH * 2;
        std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
        // New texels are white with zero alpha: only alpha carries the distance, and filtering at
        // a glyph's edge must not darken the colour.
        for (size_t i = 0; i < px.size(); i += 4) px[i] = px[i + 1] = px[i + 2] = 255;
        const std::vector<uint8_t>& old = atlas->pixels();
        for (int y = 0; y < oldH; ++y)
            std::copy_n(old.begin() + static_cast<long>(y) * oldW * 4, oldW * 4, px.begin() + static_cast<long>(y) * w * 4);
        // The old rows were copied one by one because the row length changed; they keep their x
        // and y in the bottom-left corner.
        atlas->SetPixelsRGBA(w, h, std::move(px));
        cache.clear();
    }

    float Kerning(Face& f, uint32_t a, uint32_t b) const {
        if (!f.kerning) return 0;
        FT_Vector k{};
        if (FT_Get_Kerning(f.face, FT_Get_Char_Index(f.face, a), FT_Get_Char_Index(f.face, b), FT_KERNING_UNFITTED, &k) != 0)
            return 0;
        return static_cast<float>(k.x) / 64.0f;
    }

    float Advance(Face& f, uint32_t cp) {
        // A tab is always four spaces wide, wherever it starts; there are no tab stops.
        if (cp == '\t') return 4 * Get(f, ' ', false).advance;
        return Get(f, cp, false).advance;
    }

    // Breaks code points into lines; maxWidth <= 0 breaks only at newlines. Widths in base pixels.
    std::vector<Line> BreakLines(Face& f, const std::vector<uint32_t>& cps, float maxWidth) {
        std::vector<Line> lines;
        size_t start = 0;
        // The <= matters: empty text still gives one line, and "a\n" gives two, the second empty.
        // Measure relies on there being at least one.
        while (start <= cps.size()) {
            size_t end = start;
            while (end < cps.size() && cps[end] != '\n') ++end;
            BreakParagraph(f, cps, start, end, maxWidth, lines);
            start = end + 1;
        }
        return lines;
    }

    // Greedy wrapping in one scan. With 10-pixel characters and maxWidth 50, "aaa bbb" overflows
    // at the second b (60): the line {0, 4} is stored with width 30, the first b is re-measured as
    // 10, and the scan goes on with a pen of 20. At least one line is appended, even for an empty
    // range.
    void BreakParagraph(Face& f, const std::vector<uint32_t>& cps, size_t begin, size_t end, float maxWidth,
                        std::vector<Line>& lines) {
        auto isSpace = [](uint32_t c) { return c == ' ' || c == '\t'; };
        size_t lineStart = begin;
        float pen = 0;
        float inkWidth = 0;                 // up to the last non-space
        size_t breakAt = SIZE_MAX;          // first index after the last space run
        float widthAtBreak = 0;             // ink width of the line before that space run
        for (size_t i = begin; i < end; ++i) {
            uint32_t c = cps[i];
            if (c == '\r') continue;
            float kern = i > lineStart ? Kerning(f, cps[i - 1], c) : 0;
            float adv = Advance(f, c);
            if (isSpace(c)) {
                // Taken only at the first space of a run, so the whole run is left out of the
                // width.
                if (i > lineStart && !isSpace(cps[i - 1])) widthAtBreak = inkWidth;
                // Spaces advance the pen but never cause a break, so they may run past the edge.
                pen += kern + adv;
                breakAt = i + 1;
                continue;
            }
            float next = pen + kern + adv;
            // The i > lineStart test keeps at least one character on a line however narrow the
            // rectangle is. The 0.01 absorbs rounding from converting widths between font size and
            // base size.
            if (maxWidth > 0 && next > maxWidth + 0.01f && i > lineStart) {
                if (breakAt != SIZE_MAX && breakAt > lineStart) {
                    // Break after the last space; the word in progress starts the next line.
                    lines.push_back({lineStart, breakAt, widthAtBreak});
                    lineStart = breakAt;
                } else {
                    // One word wider than the line: break inside it.
                    lines.push_back({lineStart, i, inkWidth});
                    lineStart = i;
                }
                breakAt = SIZE_MAX;
                // Re-measure what moved to the new line.
                pen = 0;
                inkWidth = 0;
                // The first character moved gets no kerning against the one left on the line
                // above. What moved lies after the last space run, so its pen position is also its
                // ink width.
                for (size_t j = lineStart; j < i; ++j) pen += (j > lineStart ? Kerning(f, cps[j - 1], cps[j]) : 0) + Advance(f, cps[j]);
                inkWidth = pen;
                kern = i > lineStart ? Kerning(f, cps[i - 1], c) : 0;
                next = pen + kern + adv;
            }
            pen = next;
            inkWidth = pen;
        }
        lines.push_back({lineStart, end, inkWidth});
    }

    TextLayout Compute(const std::vector<uint32_t>& cps, Vector2 rect, const TextSettings& s) {
        TextLayout out;
        Face* f = FaceFor(s.style);
        if (!f || s.fontSize <= 0) return out;
        // Converts base pixels to the requested size; font size 14 gives 0.35.
        float scale = s.fontSize / static_cast<float>(kBaseSize);
        bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap && rect.x > 0;
        // The limit is divided by the scale because lines are measured in base pixels: a width of
        // 70 at font size 20 becomes 140.
        std::vector<Line> lines = BreakLines(*f, cps, wrap ? rect.x / scale : 0);

        float lineHeight = f->height * scale;
        float step = lineHeight * s.lineSpacing;
        size_t kept = lines.size();
        if (s.verticalOverflow == VerticalWrapMode::Truncate) {
            // Counts only lines that fit whole, with half a pixel of tolerance. With step and line
            // height 16 and a rectangle 40 high, the bottoms are at 16, 32 and 48, so two lines
            // are kept.
            kept = 0;
            while (kept < lines.size() && static_cast<float>(kept) * step + lineHeight <= rect.y + 0.5f) ++kept;
        }
        out.lineCount = static_cast<int>(kept);
        if (kept == 0) return out;
        // Line spacing applies between lines only; the last one adds its plain height.
        float blockHeight = static_cast<float>(kept - 1) * step + lineHeight;

        // Relies on the anchors being numbered row by row, three to a row: 5 gives column 2 and
        // row 1, middle right.
        int a = static_cast<int>(s.alignment);
        int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
        float top = row == 0 ? 0 : row == 1 ? (rect.y - blockHeight) * 0.5f : rect.y - blockHeight;
        float widest = 0;
        float texel = 1.0f / static_cast<float>(atlas->width());
        float texelY = 1.0f / static_cast<float>(atlas->height());
        // Get may grow the atlas inside the loop, after the texel sizes above were taken. The
        // comparison at the end catches this, and the repeated run finds its glyphs already
        // rendered.
        int sizeBefore = atlas->width();
        for (size_t li = 0; li < kept; ++li) {
            const Line& line = lines[li];
            float w = line.width * scale;
            widest = std::max(widest, w);
            float x = column == 0 ? 0 : column == 1 ? (rect.x - w) * 0.5f : rect.x - w;
            float baseline = top + static_cast<float>(li) * step + f->ascender * scale;
            float pen = 0;
            for (size_t i = line.begin; i < line.end; ++i) {
                uint32_t c = cps[i];
                if (c == '\r') continue;
                // Kerning and advances match those used in BreakLines, so the drawn line is as
                // wide as the width it was aligned by.
                if (i > line.begin) pen += Kerning(*f, cps[i - 1], c);
                if (c == ' ' || c == '\t') {
                    pen += Advance(*f, c);
                    continue;
                }
                Glyph& g = Get(*f, c, true);
                if (g.inAtlas) {
                    OverlayGlyph q;
                    // The glyph's top is measured upwards from the baseline while the rectangle's
                    // y runs down, hence the subtraction.
                    q.rect = {x + (pen + g.left) * scale, baseline - g.top * scale, static_cast<float>(g.width) * scale,
                              static_cast<float>(g.height) * scale};
                    q.uv = {static_cast<float>(g.atlasX) * texel, static_cast<float>(g.atlasY) * texelY,
                            static_cast<float>(g.width) * texel, static_cast<float>(g.height) * texelY};
                    out.glyphs.push_back(q);
                }
                pen += g.advance;
            }
        }
        // A glyph that grew the atlas mid-way changed every uv: lay out again at the new size.
        if (atlas->width() != sizeBefore) return Compute(cps, rect, s);
        out.size = {widest, blockHeight};
        return out;
    }
};

FontLibrary::FontLibrary(FontFiles files) : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    // The atlas is made before FreeType starts, so atlas() returns a usable texture even when the
    // constructor gives up early below.
    m.atlas = std::make_shared<Texture2D>("GlyphAtlas", 0, 0);
    std::vector<uint8_t> px(static_cast<size_t>(kInitialAtlas) * kInitialAtlas * 4, 0);
    for (size_t i = 0; i < px.size(); i += 4) px[i] = px[i + 1] = px[i + 2] = 255;
    m.atlas->SetPixelsRGBA(kInitialAtlas, kInitialAtlas, std::move(px));
    m.atlas->wrapMode = TextureWrapMode::Clamp;
    m.atlas->filterMode = FilterMode::Bilinear;

    if (FT_Init_FreeType(&m.ft) != 0) {
        m.ft = nullptr;
        Log::Error("Text: the font engine could not start; texts are drawn without glyphs");
        return;
    }
    FT_Int spread = kSpread;
    // Must come before any glyph is rendered, so that the bitmaps have the spread that sdfSpread
    // reports to the renderer.
    FT_Property_Set(m.ft, "sdf", "spread", &spread);
    if (!m.Open(0, files.regular)) {
        Log::Error("Text: cannot open the font file \"" + files.regular + "\"; texts are drawn without glyphs");
        return;
    }
    // In StyleIndex order from 1 to 3. An empty path is skipped without a warning; the style then
    // uses the regular face.
    const std::string* others[3] = {&files.bold, &files.italic, &files.boldItalic};
    for (int i = 1; i < 4; ++i)
        if (!others[i - 1]->empty() && !m.Open(i, *others[i - 1]))
            Log::Warning("Text: cannot open the font file \"" + *others[i - 1] + "\"; its style uses the regular face");
}

FontLibrary::~FontLibrary() {
    // Faces go first: FT_Done_FreeType destroys the library's remaining faces itself, so releasing
    // them afterwards would free them twice.
    Impl& m = *impl_;
    for (Face& f : m.faces)
        if (f.face) FT_Done_Face(f.face);
    if (m.ft) FT_Done_FreeType(m.ft);
}

bool FontLibrary::hasFont() const { return impl_->opened[0]; }
const std::shared_ptr<Texture2D>& FontLibrary::atlas() const { return impl_->atlas; }
float FontLibrary::sdfSpread() const { return static_cast<float>(kSpread); }

float FontLibrary::LineHeight(float fontSize) const {
    Face* f = impl_->FaceFor(FontStyle::Normal);
    return f ? f->height * fontSize / static_cast<float>(kBaseSize) : 0;
}

TextLayout FontLibrary::Layout(std::string_view text, Vector2 rectSize, const TextSettings& s) {
    Impl& m = *impl_;
    std::string key;
    key.reserve(text.size() + 64);
    key.append(text);
    // Everything after the text has a fixed length, four floats and four characters, so different
    // texts can't share a key even if one contains this separator.
    key += '\x1f';
    // The numbers go in as their bytes: formatting them cost more than the layout they look up.
    for (float v : {rectSize.x, rectSize.y, s.fontSize, s.lineSpacing}) {
        char bytes[sizeof v];
        std::memcpy(bytes, &v, sizeof v);
        key.append(bytes, sizeof v);
    }
    key += static_cast<char>('0' + StyleIndex(s.style));
    key += static_cast<char>('A' + static_cast<int>(s.alignment));
    key += static_cast<char>('a' + static_cast<int>(s.horizontalOverflow));
    key += static_cast<char>('a' + static_cast<int>(s.verticalOverflow));
    auto it = m.cache.find(key);
    if (it != m.cache.end()) return it->second;
    TextLayout result = m.Compute(DecodeUtf8(text), rectSize, s);
    // The result is a separate copy, so emptying the cache here, or in Grow during Compute,
    // doesn't affect it.
    if (m.cache.size() >= kLayoutCacheLimit) m.cache.clear();
    m.cache.emplace(std::move(key), result);
    // A cache hit returns before this point, which is fine because its glyphs were packed when the
    // entry was made.
    if (m.dirty) {
        m.atlas->Apply();
        m.dirty = false;
    }
    return result;
}

// Uses advances and kerning only, so it neither draws glyphs nor changes the atlas, and its
// results aren't cached. Empty text measures zero wide and one line high.
Vector2 FontLibrary::Measure(std::string_view text, const TextSettings& s, float wrapWidth) {
    Impl& m = *impl_;
    Face* f = m.FaceFor(s.style);
    if (!f || s.fontSize <= 0) return {0, 0};
    float scale = s.fontSize / static_cast<float>(kBaseSize);
    std::vector<Line> lines = m.BreakLines(*f, DecodeUtf8(text), wrapWidth > 0 ? wrapWidth / scale : 0);
    float widest = 0;
    for (const Line& l : lines) widest = std::max(widest, l.width * scale);
    float lineHeight = f->height * scale;
    return {widest, static_cast<float>(lines.size() - 1) * lineHeight * s.lineSpacing + lineHeight};
}

void FontLibrary::LayOut(OverlayCommand& cmd) {
    if (cmd.kind != OverlayKind::Text) return;
    // Positional initialisation: the values must stay in the order of TextSettings' fields.
    TextSettings s{cmd.fontSize, cmd.fontStyle, cmd.alignment, cmd.horizontalOverflow, cmd.verticalOverflow, cmd.lineSpacing};
    TextLayout layout = Layout(cmd.text, {cmd.rect.width, cmd.rect.height}, s);
    cmd.glyphs = std::move(layout.glyphs);
    // The cached layout stays relative to the rectangle's corner; only this command's copy is
    // moved, so equal texts at different places share an entry.
    for (OverlayGlyph& g : cmd.glyphs) {
        g.rect.x += cmd.rect.x;
        g.rect.y += cmd.rect.y;
    }
    cmd.glyphAtlas = impl_->atlas;
    cmd.sdfSpread = static_cast<float>(kSpread);
}

// Repeats the whole list until a pass leaves the atlas size unchanged. Commands laid out before a
// growth are redone with new uvs, since Grow emptied the cache they would otherwise be answered
// from.
void FontLibrary::LayOut(OverlayDrawList& list) {
    // A glyph added late in the list may grow the atlas and move every uv laid out before it.
    for (int pass = 0; pass < 4; ++pass) {
        int size = impl_->atlas->width();
        for (OverlayCommand& c : list.commands)
            if (c.kind == OverlayKind::Text) LayOut(c);
        if (impl_->atlas->width() == size) return;
    }
}

}  // namespace engine
