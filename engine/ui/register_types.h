#pragma once
namespace engine {
// Registers the interface components with the names scene files use: "RectTransform", "Canvas",
// "CanvasScaler", "CanvasGroup", "Image", "RawImage", "Text", "Button",
// "Slider", "Toggle", "ScrollRect", "UIOutline", "Mask", "RectClip", "VerticalLayoutGroup",
// "HorizontalLayoutGroup", "GridLayoutGroup", "TouchJoystick", "TouchLookArea", "TouchButton".
// Safe to call more than once.
void RegisterUITypes();
}  // namespace engine
