#pragma once
// The immediate GUI pass: components draw from OnGUI, once per frame after rendering, into a
// per-frame list (UISystem::guiList) that the renderer draws over the canvases and tests read.
// Coordinates are GUI pixels: origin top left, y down. GUI::matrix transforms what is drawn;
// it is reset to identity at the start of every GUI pass.
//
//   GUIUtility::RotateAroundPivot(angle, {x, y});   // clockwise on screen for angle > 0
//   GUI::DrawTexture(Rect{x - 15, y - 15, 30, 30}, arrow);
//   GUIUtility::RotateAroundPivot(-angle, {x, y});
#include <memory>

#include "engine/math/math.h"
#include "engine/render/overlay.h"
#include "engine/render/texture.h"

namespace engine {

enum class ScaleMode { StretchToFill, ScaleAndCrop, ScaleToFit };

namespace GUI {
// Draws a texture in a rectangle, tinted by `tint` times GUI::color. A null texture draws
// nothing. Only calls made from OnGUI reach the renderer: the list is emptied when the pass
// starts.
void DrawTexture(Rect position, const std::shared_ptr<Texture2D>& image, ScaleMode scaleMode = ScaleMode::StretchToFill,
                 Color tint = Color::white());
void Label(Rect position, const std::string& text, float fontSize = 14);
void Box(Rect position, Color fill);

Matrix4x4 matrix();
void SetMatrix(const Matrix4x4& m);
Color color();
void SetColor(Color c);
// True while OnGUI runs (the repaint pass).
bool inRepaint();
// This frame's GUI commands.
const OverlayDrawList& drawList();
}  // namespace GUI

namespace GUIUtility {
// GUI::matrix = T(pivot) * Rz(angle) * T(-pivot) * GUI::matrix.
void RotateAroundPivot(float angleDeg, Vector2 pivotPoint);
void ScaleAroundPivot(Vector2 scale, Vector2 pivotPoint);
}  // namespace GUIUtility

}  // namespace engine
