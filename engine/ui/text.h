#pragma once
// Texts: a string drawn in the element's rectangle with a font size, colour and alignment.
#include <string>

#include "engine/ui/graphic.h"

namespace engine {

class Text : public Graphic {
public:
    static void Bind(Binder<Text>& b);
    Text() { color = {0.196f, 0.196f, 0.196f, 1.0f}; }

    std::string text;
    float fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    FontStyle fontStyle = FontStyle::Normal;
    std::string font;          // a font name; empty: the default font
    bool richText = true;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1;

    void SetText(std::string s) { text = std::move(s); }
    const std::string& GetText() const { return text; }

    // The size the text wants in its element's own units: the longest line unbroken, and the
    // height of every line when broken to the element's current width (unbroken when the text
    // overflows sideways). Opens the world's fonts on first use.
    float preferredWidth() const;
    float preferredHeight() const;

    void Populate(OverlayDrawList& list, const DrawContext& ctx) const override;
};

}  // namespace engine

TTU_ENUM_NAMES(engine::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
               "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight");
TTU_ENUM_NAMES(engine::FontStyle, "Normal", "Bold", "Italic", "BoldAndItalic");
TTU_ENUM_NAMES(engine::HorizontalWrapMode, "Wrap", "Overflow");
TTU_ENUM_NAMES(engine::VerticalWrapMode, "Truncate", "Overflow");
