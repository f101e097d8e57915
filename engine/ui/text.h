#pragma once
// Texts. "Text" and "TextMeshProUGUI" name the same kind of element in scene files (the
// second is a subclass that only changes defaults), so GetComponent<Text> finds either.
#include <string>

#include "engine/ui/graphic.h"

namespace engine {

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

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

    void SetText(std::string s) { text = std::move(s); }
    const std::string& GetText() const { return text; }

    void Populate(OverlayDrawList& list, const DrawContext& ctx) const override;
};

class TextMeshProUGUI : public Text {
public:
    static void Bind(Binder<TextMeshProUGUI>& b) { b.Inherit<Text>(); }
    TextMeshProUGUI() {
        color = Color::white();
        fontSize = 36;
    }
};

}  // namespace engine

TTU_ENUM_NAMES(engine::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
               "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight");
TTU_ENUM_NAMES(engine::FontStyle, "Normal", "Bold", "Italic", "BoldAndItalic");
