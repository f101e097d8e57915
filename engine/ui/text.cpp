#include "engine/ui/text.h"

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

void Text::Populate(OverlayDrawList& list, const DrawContext& ctx) const {
    if (text.empty()) return;
    OverlayCommand cmd;
    FillCommon(cmd, ctx);
    cmd.kind = OverlayKind::Text;
    cmd.text = text;
    cmd.fontSize = fontSize;
    cmd.alignment = alignment;
    cmd.font = font;
    cmd.fontStyle = fontStyle;
    cmd.horizontalOverflow = horizontalOverflow;
    cmd.verticalOverflow = verticalOverflow;
    cmd.lineSpacing = lineSpacing;
    list.commands.push_back(std::move(cmd));
}

}  // namespace engine
