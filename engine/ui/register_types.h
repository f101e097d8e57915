#pragma once
namespace engine {
// Registers the interface components with the names scene files use: "RectTransform", "Canvas",
// "CanvasScaler", "CanvasGroup", "Image", "RawImage", "Text", "TextMeshProUGUI", "Button",
// "Slider", "Toggle", "ScrollRect", "UIOutline", "Mask", "RectMask2D", "VerticalLayoutGroup",
// "HorizontalLayoutGroup", "GridLayoutGroup", "TouchJoystick", "TouchLookArea", "TouchButton".
// Safe to call more than once.
void RegisterUITypes();
}  // namespace engine
