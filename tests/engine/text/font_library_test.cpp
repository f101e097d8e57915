// Text layout on the system's DejaVu fonts: the distance field in the atlas, wrapping,
// alignment, truncation, measuring, UTF-8 input, a growing atlas and a missing font file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/text/font_library.h"

using namespace engine;

namespace {

struct Box {
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
};
Box Bounds(const std::vector<OverlayGlyph>& glyphs) {
    Box b;
    for (const OverlayGlyph& g : glyphs) {
        b.left = std::min(b.left, g.rect.x);
        b.top = std::min(b.top, g.rect.y);
        b.right = std::max(b.right, g.rect.x + g.rect.width);
        b.bottom = std::max(b.bottom, g.rect.y + g.rect.height);
    }
    return b;
}

// The distance value at a point of a glyph's atlas cell (fx, fy from its top-left, 0..1).
float Sample(const Texture2D& atlas, const OverlayGlyph& g, float fx, float fy) {
    float u = g.uv.x + g.uv.width * fx;
    float v = g.uv.y + g.uv.height * (1 - fy);  // the quad's top samples the cell's top row
    return atlas.GetPixel(static_cast<int>(u * static_cast<float>(atlas.width())),
                          static_cast<int>(v * static_cast<float>(atlas.height()))).a;
}

class Fonts : public ::testing::Test {
protected:
    static void SetUpTestSuite() { lib = new FontLibrary(); }
    static void TearDownTestSuite() {
        delete lib;
        lib = nullptr;
    }
    static FontLibrary* lib;
    static TextSettings At(float size, TextAnchor a = TextAnchor::UpperLeft) {
        TextSettings s;
        s.fontSize = size;
        s.alignment = a;
        return s;
    }
};
FontLibrary* Fonts::lib = nullptr;

TEST_F(Fonts, GlyphsAreDistanceFieldsInsideTheirCells) {
    ASSERT_TRUE(lib->hasFont());
    // "I" is a bar filling its cell's middle; "O" is a ring with an empty centre.
    TextLayout bar = lib->Layout("I", {200, 100}, At(40));
    TextLayout ring = lib->Layout("O", {200, 100}, At(40));
    ASSERT_EQ(bar.glyphs.size(), 1u);
    ASSERT_EQ(ring.glyphs.size(), 1u);
    const Texture2D& atlas = *lib->atlas();
    EXPECT_GT(Sample(atlas, bar.glyphs[0], 0.5f, 0.5f), 0.6f);
    EXPECT_LT(Sample(atlas, bar.glyphs[0], 0.02f, 0.02f), 0.4f);
    EXPECT_LT(Sample(atlas, ring.glyphs[0], 0.5f, 0.5f), 0.4f);
    // The bar sits on the baseline: a capital's top is near the line's top, not above the rect.
    EXPECT_GE(bar.glyphs[0].rect.y, 0.0f);
    EXPECT_GT(bar.glyphs[0].rect.height, 25.0f);
    for (const OverlayGlyph& g : {bar.glyphs[0], ring.glyphs[0]}) {
        EXPECT_GE(g.uv.x, 0.0f);
        EXPECT_LE(g.uv.x + g.uv.width, 1.0f);
        EXPECT_GE(g.uv.y, 0.0f);
        EXPECT_LE(g.uv.y + g.uv.height, 1.0f);
    }
}

TEST_F(Fonts, WrapsAtSpacesBreaksLongWordsAndHonoursNewlines) {
    struct Case {
        const char* text;
        float width;
        HorizontalWrapMode mode;
        int lines;
    };
    const Case cases[] = {
        {"Serve coffee to passengers", 1000, HorizontalWrapMode::Wrap, 1},
        {"Serve coffee to passengers", 120, HorizontalWrapMode::Wrap, 3},
        {"Serve coffee to passengers", 120, HorizontalWrapMode::Overflow, 1},
        {"Close\nthe doors", 1000, HorizontalWrapMode::Wrap, 2},
        {"Close\n\nthe doors", 1000, HorizontalWrapMode::Wrap, 3},
        {"Antidisestablishmentarianism", 100, HorizontalWrapMode::Wrap, 4},
        {"", 100, HorizontalWrapMode::Wrap, 1},
    };
    for (const Case& c : cases) {
        TextSettings s = At(20);
        s.horizontalOverflow = c.mode;
        s.verticalOverflow = VerticalWrapMode::Overflow;
        TextLayout l = lib->Layout(c.text, {c.width, 50}, s);
        EXPECT_EQ(l.lineCount, c.lines) << c.text << " in " << c.width;
        if (c.mode == HorizontalWrapMode::Wrap && !l.glyphs.empty()) {
            EXPECT_LE(Bounds(l.glyphs).right, c.width + 3) << c.text;  // ink may pass the advance by a hair
        }
        // Spaces make no quads; every other character does.
        size_t ink = static_cast<size_t>(std::count_if(c.text, c.text + std::char_traits<char>::length(c.text),
                                                       [](char ch) { return ch != ' ' && ch != '\n'; }));
        EXPECT_EQ(l.glyphs.size(), ink) << c.text;
    }
    // A wrapped line keeps its words whole: "Serve" alone on the first line, at 120 px.
    TextLayout l = lib->Layout("Serve coffee to passengers", {120, 500}, At(20));
    ASSERT_EQ(l.lineCount, 3);
    float firstTop = l.glyphs[0].rect.y;
    int onFirst = static_cast<int>(std::count_if(l.glyphs.begin(), l.glyphs.end(), [&](const OverlayGlyph& g) {
        return g.rect.y < firstTop + 10;
    }));
    EXPECT_GE(onFirst, 5);  // "Serve", maybe "Serve coffee" if it fits
}

TEST_F(Fonts, TheNineAnchorsPlaceTheBlockInTheRectangle) {
    const Vector2 rect{300, 200};
    const TextAnchor anchors[] = {TextAnchor::UpperLeft,  TextAnchor::UpperCenter,  TextAnchor::UpperRight,
                                  TextAnchor::MiddleLeft, TextAnchor::MiddleCenter, TextAnchor::MiddleRight,
                                  TextAnchor::LowerLeft,  TextAnchor::LowerCenter,  TextAnchor::LowerRight};
    for (int i = 0; i < 9; ++i) {
        TextLayout l = lib->Layout("HUD", rect, At(30, anchors[i]));
        ASSERT_EQ(l.glyphs.size(), 3u);
        Box b = Bounds(l.glyphs);
        float cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
        int column = i % 3, row = i / 3;
        const float tol = 8;  // side bearings and the field's margin
        if (column == 0) { EXPECT_NEAR(b.left, 0, tol) << i; }
        if (column == 1) { EXPECT_NEAR(cx, rect.x / 2, tol) << i; }
        if (column == 2) { EXPECT_NEAR(b.right, rect.x, tol) << i; }
        if (row == 0) { EXPECT_LT(b.top, 15) << i; }
        if (row == 1) { EXPECT_NEAR(cy, rect.y / 2, 10) << i; }
        if (row == 2) { EXPECT_GT(b.bottom, rect.y - 20) << i; }
        EXPECT_LE(b.bottom, rect.y + tol) << i;
    }
}

TEST_F(Fonts, TruncationDropsLinesThatDoNotFitAndMeasuringCountsThemAll) {
    const std::string text = "one\ntwo\nthree\nfour";
    float line = lib->LineHeight(20);
    ASSERT_GT(line, 20.0f);
    ASSERT_LT(line, 30.0f);
    TextSettings s = At(20);
    EXPECT_EQ(lib->Layout(text, {200, line * 2.5f}, s).lineCount, 2);
    EXPECT_EQ(lib->Layout(text, {200, line * 0.5f}, s).lineCount, 0);
    EXPECT_TRUE(lib->Layout(text, {200, line * 0.5f}, s).glyphs.empty());
    s.verticalOverflow = VerticalWrapMode::Overflow;
    EXPECT_EQ(lib->Layout(text, {200, line * 2.5f}, s).lineCount, 4);

    Vector2 size = lib->Measure(text, At(20));
    EXPECT_NEAR(size.y, 4 * line, 0.01f);
    EXPECT_NEAR(size.x, lib->Measure("three", At(20)).x, 0.01f);
    // Twice the size, twice the width; wrapping to a narrow width adds lines.
    EXPECT_NEAR(lib->Measure("three", At(40)).x, 2 * lib->Measure("three", At(20)).x, 0.5f);
    EXPECT_NEAR(lib->Measure("Serve coffee to passengers", At(20), 120).y, 3 * line, 0.01f);
    // Line spacing stretches the gaps, not the last line.
    TextSettings spaced = At(20);
    spaced.lineSpacing = 2;
    EXPECT_NEAR(lib->Measure("a\nb", spaced).y, 3 * line, 0.01f);
    // A layout's size agrees with the measure.
    TextLayout l = lib->Layout("three", {500, 100}, At(20));
    EXPECT_NEAR(l.size.x, lib->Measure("three", At(20)).x, 0.01f);
}

TEST_F(Fonts, Utf8TextIsDecodedAndBrokenBytesShowAsOneMark) {
    struct Case {
        std::string text;
        size_t glyphs;
    };
    const Case cases[] = {
        {"caf\xC3\xA9", 4},             // é, two bytes
        {"\xE2\x82\xAC" "5", 2},        // the euro sign, three bytes
        {"\xCE\xA9\xD0\x96", 2},        // Greek and Cyrillic
        {"a\xFF" "b", 3},               // a byte that starts nothing
        {"a\xC3", 2},                   // cut off at the end
        {"\xE2\x82" "b", 2},            // cut off before an ASCII byte, which survives
        {"\xC0\xAF", 1},                // an overlong slash
    };
    for (const Case& c : cases) EXPECT_EQ(lib->Layout(c.text, {500, 100}, At(20)).glyphs.size(), c.glyphs) << c.text;
    // "é" is one glyph, drawn from another cell than "e".
    TextLayout plain = lib->Layout("e", {100, 100}, At(20));
    TextLayout accent = lib->Layout("\xC3\xA9", {100, 100}, At(20));
    ASSERT_EQ(plain.glyphs.size(), 1u);
    ASSERT_EQ(accent.glyphs.size(), 1u);
    EXPECT_NE(plain.glyphs[0].uv, accent.glyphs[0].uv);
    EXPECT_LT(accent.glyphs[0].rect.y, plain.glyphs[0].rect.y);  // the accent reaches higher
}

TEST_F(Fonts, StylesUseTheirOwnFaces) {
    TextSettings s = At(30);
    TextLayout regular = lib->Layout("W", {200, 100}, s);
    s.style = FontStyle::Bold;
    TextLayout bold = lib->Layout("W", {200, 100}, s);
    s.style = FontStyle::Italic;
    TextLayout italic = lib->Layout("W", {200, 100}, s);
    ASSERT_EQ(regular.glyphs.size(), 1u);
    ASSERT_EQ(bold.glyphs.size(), 1u);
    ASSERT_EQ(italic.glyphs.size(), 1u);
    EXPECT_NE(regular.glyphs[0].uv, bold.glyphs[0].uv);
    EXPECT_NE(regular.glyphs[0].uv, italic.glyphs[0].uv);
    EXPECT_GT(lib->Measure("Wide", {30, FontStyle::Bold}).x, lib->Measure("Wide", At(30)).x);
}

TEST(FontAtlas, GrowsWhenFullAndKeepsEveryCommandOfTheFrameTrue) {
    FontLibrary lib;
    ASSERT_TRUE(lib.hasFont());
    int startSize = lib.atlas()->width();
    OverlayDrawList list;
    OverlayCommand first;
    first.kind = OverlayKind::Text;
    first.text = "I";
    first.rect = {10, 20, 100, 100};
    first.fontSize = 40;
    list.commands.push_back(first);
    // Enough large distinct glyphs to fill the first atlas: Latin, Greek and Cyrillic letters.
    OverlayCommand many = first;
    many.text.clear();
    for (uint32_t cp : {0x41u, 0x61u, 0xC0u, 0x391u, 0x3B1u, 0x410u, 0x430u})
        for (uint32_t c = cp; c < cp + 26; ++c) {
            if (c < 0x80) many.text += static_cast<char>(c);
            else if (c < 0x800) many.text += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
        }
    many.rect = {0, 0, 4000, 4000};
    many.fontSize = 40;
    list.commands.push_back(many);
    uint64_t version = lib.atlas()->version();
    lib.LayOut(list);
    EXPECT_GT(lib.atlas()->width(), startSize);
    EXPECT_GT(lib.atlas()->version(), version);
    const OverlayCommand& laid = list.commands[0];
    ASSERT_EQ(laid.glyphs.size(), 1u);
    EXPECT_EQ(laid.glyphAtlas, lib.atlas());
    EXPECT_EQ(laid.sdfSpread, lib.sdfSpread());
    EXPECT_GE(laid.glyphs[0].rect.x, 10.0f - lib.sdfSpread());  // in the command's rectangle, give or take the field margin
    EXPECT_GE(laid.glyphs[0].rect.y, 20.0f - lib.sdfSpread());
    // The first command's uv still points at its bar after the atlas grew under it.
    EXPECT_GT(Sample(*lib.atlas(), laid.glyphs[0], 0.5f, 0.5f), 0.6f);
}

TEST(FontMissing, LogsOneLineAndLaysOutNothing) {
    LogCapture log;
    FontLibrary lib(FontFiles{"/nonexistent/NoSuch.ttf", "", "", ""});
    EXPECT_FALSE(lib.hasFont());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.ContainsSubstring("/nonexistent/NoSuch.ttf"));
    TextLayout l = lib.Layout("Welcome aboard", {300, 100}, {});
    EXPECT_TRUE(l.glyphs.empty());
    EXPECT_EQ(lib.Measure("Welcome aboard", {}).x, 0.0f);
    OverlayCommand cmd;
    cmd.kind = OverlayKind::Text;
    cmd.text = "Welcome aboard";
    lib.LayOut(cmd);
    EXPECT_TRUE(cmd.glyphs.empty());
    EXPECT_EQ(cmd.text, "Welcome aboard");
    EXPECT_EQ(log.Lines().size(), 1u);  // nothing more per text
}

TEST(FontMissing, AMissingStyleFallsBackToTheRegularFace) {
    LogCapture log;
    FontFiles files = FontFiles::SystemDefault();
    files.bold = "/nonexistent/Bold.ttf";
    FontLibrary lib(files);
    EXPECT_EQ(log.Count("Text: cannot open the font file \"/nonexistent/Bold.ttf\"; its style uses the regular face"), 1);
    TextSettings s;
    s.style = FontStyle::Bold;
    EXPECT_EQ(lib.Layout("ok", {100, 100}, s).glyphs.size(), 2u);
}

}  // namespace
