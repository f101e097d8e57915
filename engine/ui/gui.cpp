/*
 * Turns immediate drawing calls into overlay commands on the current world's GUI list. Each call
 * copies the shared matrix and colour into its command, so later changes affect only later calls.
 * BeginPass must run before a pass draws, or it would start with the state the previous one left.
 * The GUIUtility functions change the same shared matrix.
 */
#include "engine/ui/gui.h"

#include "engine/core/world.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {
// Shared by all worlds, not kept per interface system.
Matrix4x4 g_matrix = Matrix4x4::identity();
Color g_color = Color::white();

UISystem* Ui() {
    World* w = World::CurrentOrNull();
    return w ? &UISystem::Of(*w) : nullptr;
}

void Push(OverlayCommand cmd) {
    // Without a current world the command is dropped silently.
    if (UISystem* ui = Ui()) ui->guiList().commands.push_back(std::move(cmd));
}
}  // namespace

namespace gui_detail {
void BeginPass() {
    g_matrix = Matrix4x4::identity();
    g_color = Color::white();
}
}  // namespace gui_detail

namespace GUI {

void DrawTexture(Rect position, const std::shared_ptr<Texture2D>& image, ScaleMode scaleMode, Color tint) {
    if (!image) return;
    OverlayCommand cmd;
    cmd.rect = position;
    cmd.transform = g_matrix;
    cmd.color = tint * g_color;
    cmd.texture = image;
    float tw = static_cast<float>(image->width()), th = static_cast<float>(image->height());
    // An empty picture or rectangle has no usable aspect and would divide by zero below, so it
    // keeps the plain stretch.
    if (scaleMode != ScaleMode::StretchToFill && tw > 0 && th > 0 && position.width > 0 && position.height > 0) {
        float texAspect = tw / th, rectAspect = position.width / position.height;
        if (scaleMode == ScaleMode::ScaleToFit) {
            // Shrink the rectangle to the picture's shape, centred.
            if (texAspect > rectAspect) {
                // A 200x100 picture in a 100x100 rectangle has aspect 2 against 1, so h is 50 and
                // the picture starts 25 pixels down.
                float h = position.width / texAspect;
                cmd.rect = {position.x, position.y + (position.height - h) * 0.5f, position.width, h};
            } else {
                float w = position.height * texAspect;
                cmd.rect = {position.x + (position.width - w) * 0.5f, position.y, w, position.height};
            }
        } else {
            // Crop the picture to the rectangle's shape, centred.
            if (texAspect > rectAspect) {
                // The same 200x100 picture in a 100x100 rectangle gives u = 0.5, so the middle
                // half from 0.25 to 0.75 is shown at full height.
                float u = rectAspect / texAspect;
                cmd.uv = {(1 - u) * 0.5f, 0, u, 1};
            } else {
                float v = texAspect / rectAspect;
                cmd.uv = {0, (1 - v) * 0.5f, 1, v};
            }
        }
    }
    Push(std::move(cmd));
}

void Label(Rect position, const std::string& text, float fontSize) {
    OverlayCommand cmd;
    cmd.kind = OverlayKind::Text;
    cmd.rect = position;
    cmd.transform = g_matrix;
    cmd.color = g_color;
    cmd.text = text;
    cmd.fontSize = fontSize;
    Push(std::move(cmd));
}

void Box(Rect position, Color fill) {
    OverlayCommand cmd;
    cmd.rect = position;
    cmd.transform = g_matrix;
    cmd.color = fill * g_color;
    Push(std::move(cmd));
}

Matrix4x4 matrix() { return g_matrix; }
void SetMatrix(const Matrix4x4& m) { g_matrix = m; }
Color color() { return g_color; }
void SetColor(Color c) { g_color = c; }

bool inRepaint() {
    World* w = World::CurrentOrNull();
    if (!w) return false;
    // A world whose interface system does not exist yet gets it now; its first pass is this one.
    UISystem* ui = w->FindSystem<UISystem>();
    if (!ui) {
        UISystem::Of(*w);
        return true;
    }
    return ui->inGuiPass();
}

const OverlayDrawList& drawList() {
    // Static, so the reference returned when there is no world stays valid.
    static const OverlayDrawList empty;
    UISystem* ui = Ui();
    return ui ? ui->guiList() : empty;
}

}  // namespace GUI

namespace GUIUtility {

void RotateAroundPivot(float angleDeg, Vector2 p) {
    // Read right to left: move the pivot to the origin, rotate, move it back.
    Matrix4x4 m = Matrix4x4::Translate({p.x, p.y, 0}) * Matrix4x4::Rotate(Quaternion::Euler(0, 0, angleDeg)) *
                  Matrix4x4::Translate({-p.x, -p.y, 0});
    // Multiplying on the left applies the new turn after the existing transform, so the pivot is
    // in final GUI pixels. Turning by the opposite angle around the same pivot undoes it, apart
    // from rounding.
    g_matrix = m * g_matrix;
}

void ScaleAroundPivot(Vector2 s, Vector2 p) {
    Matrix4x4 m = Matrix4x4::Translate({p.x, p.y, 0}) * Matrix4x4::Scale({s.x, s.y, 1}) *
                  Matrix4x4::Translate({-p.x, -p.y, 0});
    // Composes as in RotateAroundPivot. A zero factor flattens an axis and no later scale restores
    // it; only setting a saved matrix does.
    g_matrix = m * g_matrix;
}

}  // namespace GUIUtility

}  // namespace engine
