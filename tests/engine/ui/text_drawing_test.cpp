// Texts reach a renderer laid out, at the canvas's scale, and only when a renderer draws.
#include "engine/render/render_system.h"
#include "engine/text/text_system.h"
#include "engine/ui/gui.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;
using namespace uitest;

namespace {

// Steps a world with labels on the fixture's canvas and reads back the overlay commands that a
// recording backend received. The backend has to be set before the step whose drawing is
// inspected, and commands come out in the order the elements were created. The last test needs no
// backend: it asks a text for its preferred size and compares that with the font library's own
// measurements.
class TextDrawing : public UIFixture {
protected:
    // Takes the rectangle in canvas units from the bottom-left corner, because anchors and pivot
    // are all zero. Without an Image on the object, a label adds just its text command.
    Text* Label(const std::string& s, Rect r) {
        GameObject* go = w.CreateGameObject("Label", &canvasObject->transform());
        auto& rt = RectTransform::Of(*go);
        rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
        rt.anchoredPosition = {r.x, r.y};
        rt.sizeDelta = {r.width, r.height};
        Text* t = go->AddComponent<Text>();
        t->SetText(s);
        return t;
    }
};

TEST_F(TextDrawing, ARendererGetsGlyphsAtTheCanvasScaleAndHeadlessRunsOpenNoFont) {
    canvas->scaleFactor = 2;
    Text* t = Label("+25", {10, 10, 100, 40});
    t->fontStyle = FontStyle::Bold;
    t->alignment = TextAnchor::MiddleCenter;
    w.Step();
    // Has to be checked before a backend is set, since the next step lays the text out.
    EXPECT_FALSE(TextSystem::Of(w).hasFonts());  // no renderer, no layout

    auto backend = std::make_shared<RecordingBackend>();
    w.System<RenderSystem>().SetBackend(backend);
    w.Step();
    ASSERT_EQ(backend->overlay.commands.size(), 1u);
    const OverlayCommand& c = backend->overlay.commands[0];
    EXPECT_EQ(c.text, "+25");
    // The font size is left at its default of 14, which the scale of 2 doubles.
    EXPECT_EQ(c.fontSize, 28.0f);
    EXPECT_EQ(c.fontStyle, FontStyle::Bold);
    ASSERT_EQ(c.glyphs.size(), 3u);
    ASSERT_NE(c.glyphAtlas, nullptr);
    EXPECT_GT(c.sdfSpread, 0.0f);
    // Centred in the element's 200 x 80 pixel rectangle (y down from the screen's top).
    const Rect r = c.rect;
    // The label's bottom edge is 10 x 2 = 20 pixels up and it is 80 high, so its top lies 500
    // below the screen's top.
    EXPECT_EQ(r, (Rect{20, 600 - 20 - 80, 200, 80}));
    float left = c.glyphs.front().rect.x, right = c.glyphs.back().rect.x + c.glyphs.back().rect.width;
    EXPECT_NEAR((left + right) / 2, r.x + r.width / 2, 6);
    for (const OverlayGlyph& g : c.glyphs) {
        EXPECT_GT(g.rect.y, r.y);
        EXPECT_LT(g.rect.y + g.rect.height, r.y + r.height);
    }
}

// The list is rebuilt into last frame's storage: a command that takes another's place keeps
// nothing of it.
TEST_F(TextDrawing, ACommandInAnotherCommandsPlaceStartsClean) {
    auto backend = std::make_shared<RecordingBackend>();
    w.System<RenderSystem>().SetBackend(backend);
    Text* long_ = Label("Serve the coffee to every passenger", {10, 10, 400, 40});
    long_->color = Color::red();
    Element("Plain", {10, 100, 50, 50});
    w.Step();
    ASSERT_EQ(backend->overlay.commands.size(), 2u);
    // Makes sure the first slot really held glyphs, or finding it empty later would prove nothing.
    EXPECT_FALSE(backend->overlay.commands[0].glyphs.empty());

    long_->gameObject().SetActive(false);
    Label("+5", {10, 200, 100, 40});
    // The first pass replaces the long text with the image in slot 0; the second rebuilds over a
    // list of the same shape.
    for (int frame = 0; frame < 2; ++frame) {
        w.Step();
        const std::vector<OverlayCommand>& c = backend->overlay.commands;
        ASSERT_EQ(c.size(), 2u);
        EXPECT_EQ(c[0].kind, OverlayKind::Image);
        EXPECT_TRUE(c[0].text.empty());
        EXPECT_TRUE(c[0].glyphs.empty());
        EXPECT_EQ(c[0].glyphAtlas, nullptr);
        EXPECT_EQ(c[0].color, Color::white());
        EXPECT_EQ(c[1].kind, OverlayKind::Text);
        EXPECT_EQ(c[1].text, "+5");
        EXPECT_EQ(c[1].glyphs.size(), 2u);
    }
}

TEST_F(TextDrawing, PreferredSizeFollowsTheTextAndTheElementsWidth) {
    Text* t = Label("Serve coffee to passengers", {0, 0, 120, 40});
    t->fontSize = 20;
    FontLibrary& fonts = TextSystem::Of(w).fonts();
    float line = fonts.LineHeight(20);
    EXPECT_NEAR(t->preferredWidth(), fonts.Measure(t->text, {20}).x, 0.01f);
    // Preferred width ignores wrapping, so it exceeds the element's 120 units.
    EXPECT_GT(t->preferredWidth(), 120.0f);
    EXPECT_NEAR(t->preferredHeight(), 3 * line, 0.01f);  // wrapped to 120
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    EXPECT_NEAR(t->preferredHeight(), line, 0.01f);
}

}  // namespace
