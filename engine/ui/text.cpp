/*
 * Measures texts and turns them into overlay draw commands. The preferred sizes ask the world's
 * fonts for the extent of the string in the element's own units, while Populate adds one command
 * whose font size is in screen pixels. No glyphs are placed here: the command carries the string
 * and its style on for the list's later layout.
 */
#include "engine/ui/text.h"

#include "engine/text/text_system.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Text::Bind(Binder<Text>& b) {
    b.Inherit<Graphic>();
    b.Field("text", &Text::text);
    b.Field("fontSize", &Text::fontSize);
    b.Field("alignment", &Text::alignment);
    b.Field("fontStyle", &Text::fontStyle);
    b.Field("font", &Text::font);
    b.Field("richText", &Text::richText);
    b.Field("horizontalOverflow", &Text::horizontalOverflow);
    b.Field("verticalOverflow", &Text::verticalOverflow);
    b.Field("lineSpacing", &Text::lineSpacing);
    b.Method("SetText", &Text::SetText);
}

namespace {
TextSettings SettingsOf(const Text& t) {
    return {t.fontSize, t.fontStyle, t.alignment, t.horizontalOverflow, t.verticalOverflow, t.lineSpacing};
}
}  // namespace

float Text::preferredWidth() const {
    return TextSystem::Of(gameObject().world()).fonts().Measure(text, SettingsOf(*this)).x;
}

float Text::preferredHeight() const {
    float width = 0;
    // An object without a RectTransform keeps width 0, the same value that sideways overflow
    // passes.
    if (horizontalOverflow == HorizontalWrapMode::Wrap)
        if (const RectTransform* rt = rectTransformOrNull()) width = rt->rect().width;
    return TextSystem::Of(gameObject().world()).fonts().Measure(text, SettingsOf(*this), width).y;
}

void Text::Populate(OverlayDrawList& list, const DrawContext& ctx) const {
    if (text.empty()) return;
    // The command's size is in screen pixels: scaled as the canvas scales the element.
    float scale = 1;
    const RectTransform* rt = ctx.hasLocalRect ? nullptr : rectTransformOrNull();
    if (ctx.hasLocalRect || rt) {
        const Rect own = ctx.hasLocalRect ? ctx.localRect : rt->rect();
        // Height decides, and width is the fallback for a rectangle without height; with neither,
        // the scale stays 1. A rectangle 50 units high that covers 100 pixels gives 2, so font
        // size 14 goes out as 28.
        if (own.height > 0 && ctx.screenRect.height > 0) scale = ctx.screenRect.height / own.height;
        else if (own.width > 0 && ctx.screenRect.width > 0) scale = ctx.screenRect.width / own.width;
    }
    OverlayCommand& cmd = list.Add();
    FillCommon(cmd, ctx);
    cmd.kind = OverlayKind::Text;
    cmd.text = text;
    cmd.fontSize = fontSize * scale;
    cmd.alignment = alignment;
    cmd.font = font;
    cmd.fontStyle = fontStyle;
    cmd.horizontalOverflow = horizontalOverflow;
    cmd.verticalOverflow = verticalOverflow;
    cmd.lineSpacing = lineSpacing;
}

}  // namespace engine
