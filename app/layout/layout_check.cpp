/*
 * Finds interface elements that lie under ad banners and reports each overlap as a line of text.
 * RunLayoutCheck sets a screen size, loads a scene, steps it for 30 frames and hands it to
 * CheckScene, which tries the banner settings on the scene as it stands and again with each closed
 * panel opened. For every combination CoveredNow intersects the banner footprints with the
 * rectangles from VisibleControls, all in screen pixels. The sweep works by writing to shared
 * state (the AdsManager settings, the banner strip, the panels, the screen size), so each level
 * puts back what it changed before returning.
 */
#include "app/layout/layout_check.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "ads/crosspromo/inhouse_ads.h"
#include "ads/helpers/banner_strip.h"
#include "ads/mediation/ads_manager.h"
#include "ads/sdk/sim_ad_screen.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/touch_controls.h"
#include "kit/camera/fps_hand_rotator.h"
#include "kit/hud/game_canvas.h"

namespace layout {

namespace {

// Rectangles that do not meet give a size of zero, never a negative one: spans 0 to 100 and 150 to
// 200 give x0 = 150, x1 = 100 and a width of max(0, -50) = 0.
engine::Rect Intersect(const engine::Rect& a, const engine::Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// An overlap thinner than one pixel either way counts as none, so elements that merely touch a
// banner's edge are not reported.
bool Visible(const engine::Rect& r) { return r.width >= 1 && r.height >= 1; }

std::string Trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\n");
    // Blank text has to leave here, because substr throws when its start is npos.
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t\n") - a + 1);
}

// What an element is to the player, or empty when it is none of the things checked.
std::string KindOf(engine::GameObject& go, const engine::GameObject* crosshair) {
    if (&go == crosshair) return "crosshair";
    // Slider and toggle come before Selectable, so an object that answers to both keeps the more
    // exact name.
    if (go.GetComponent<engine::Slider>()) return "slider";
    if (go.GetComponent<engine::Toggle>()) return "toggle";
    if (go.GetComponent<engine::Selectable>()) return "button";
    if (go.GetComponent<engine::TouchJoystick>()) return "touch stick";
    if (go.GetComponent<engine::TouchButton>()) return "touch button";
    if (go.GetComponent<engine::TouchLookArea>()) return "look area";
    if (auto* text = go.GetComponent<engine::Text>(); text && text->enabled() && text->color.a > 0.02f) {
        std::string shown = Trimmed(text->text);
        if (shown.empty()) return "";
        if (shown.size() > 24) shown = shown.substr(0, 24) + "...";
        return "text \"" + shown + "\"";
    }
    return "";
}

// Depth first from a canvas. The clip is passed by value, so a mask narrows it for its own
// descendants and not for its siblings.
void Walk(engine::GameObject& go, engine::Rect clip, const engine::GameObject* crosshair, std::vector<Control>& out) {
    if (!go.activeSelf()) return;
    // Zero alpha on a group drops the whole branch, as an inactive object does above.
    if (engine::CanvasGroup::OnObject(go).state.alpha <= 0) return;
    engine::Rect rect = clip;
    if (auto* rt = go.GetComponent<engine::RectTransform>()) rect = rt->GetScreenRect();
    const std::string kind = KindOf(go, crosshair);
    if (!kind.empty())
        if (const engine::Rect shown = Intersect(rect, clip); Visible(shown)) out.push_back({go.Path() + " (" + kind + ")", shown});
    // Narrowed only after the object itself was recorded, so a mask is measured against its
    // parent's clip and its children against its own. With a mask spanning x 100 to 400, a child
    // at 380 to 450 keeps 20 pixels of width.
    if (go.GetComponent<engine::Mask>() || go.GetComponent<engine::RectClip>()) clip = Intersect(clip, rect);
    for (engine::Transform* child : go.transform().children()) Walk(child->gameObject(), clip, crosshair, out);
}

// The shape's bounds in its own units (primitives are of unit size, see MeshRenderer).
void LocalBounds(const engine::MeshRenderer& r, engine::Vector3& lo, engine::Vector3& hi) {
    // A real mesh takes precedence over the primitive kind.
    if (r.sharedMesh) {
        lo = r.sharedMesh->boundsMin();
        hi = r.sharedMesh->boundsMax();
        return;
    }
    using P = engine::PrimitiveType;
    switch (r.mesh) {
        case P::Capsule:
        case P::Cylinder: lo = {-0.5f, -1, -0.5f}, hi = {0.5f, 1, 0.5f}; break;
        case P::Plane: lo = {-5, 0, -5}, hi = {5, 0, 5}; break;
        case P::Quad: lo = {-0.5f, -0.5f, 0}, hi = {0.5f, 0.5f, 0}; break;
        default: lo = {-0.5f, -0.5f, -0.5f}, hi = {0.5f, 0.5f, 0.5f}; break;
    }
}

// Each tool the hands may hold, as held: its shapes projected by the camera that draws them,
// within that camera's part of the screen.
void HeldTools(std::vector<Control>& out) {
    Corvale::FPSHandRotator* hands = Corvale::FPSHandRotator::Instance.get();
    engine::Camera* cam = hands ? hands->GetComponent<engine::Camera>() : nullptr;
    // Without a camera on the hands, the main camera does the projecting.
    if (!cam) cam = engine::Camera::main();
    engine::GameObject* parent = hands ? hands->Hands_Parent.get() : nullptr;
    if (!cam || !parent || !parent->activeInHierarchy()) return;
    // The tools' own active state is not tested, so one that is put away is measured too.
    for (engine::GameObject* tool : {hands->Wrench.get(), hands->Hammer.get(), hands->Broom.get()}) {
        if (!tool) continue;
        bool any = false;
        // The box starts inside out, so the first projected corner sets all four sides.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (engine::MeshRenderer* r : tool->GetComponentsInChildren<engine::MeshRenderer>(true)) {
            engine::Vector3 lo, hi;
            LocalBounds(*r, lo, hi);
            for (int c = 0; c < 8; ++c) {
                // The three bits of c choose low or high on each axis: c = 5 (binary 101) gives
                // hi.x, lo.y, hi.z.
                const engine::Vector3 corner{c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z};
                const engine::Vector3 s = cam->WorldToScreenPoint(r->transform().TransformPoint(corner));
                // A point behind the camera has no meaningful screen position and would distort
                // the box.
                if (s.z <= 0) continue;
                any = true;
                x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
            }
        }
        if (!any) continue;
        const engine::Rect shown = Intersect({x0, y0, x1 - x0, y1 - y0}, cam->pixelRect());
        if (Visible(shown)) out.push_back({tool->Path() + " (tool in hand)", shown});
    }
}

// The ads' own views (banners, their bar, in-house ads) are what is checked against, not controls.
bool IsAdView(engine::World& w, engine::GameObject& go) {
    if (go.GetComponentInParent<InHouse_AD>()) return true;
    for (SimAdScreen* s : w.FindObjectsOfType<SimAdScreen>(true))
        if (s->root.get() == &go) return true;
    return go.name() == "BannerStrip" && !go.transform().parent();
}

}  // namespace

std::vector<Control> VisibleControls(engine::World& w) {
    std::vector<Control> out;
    const engine::GameObject* crosshair = nullptr;
    if (Corvale::GameCanvas* hud = Corvale::GameCanvas::Instance.get()) crosshair = hud->Crosshair.get();
    const engine::Rect screen{0, 0, static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
    for (engine::Canvas* c : w.FindObjectsOfType<engine::Canvas>()) {
        // Nested canvases are skipped here because Walk reaches them from their root; taking them
        // again would list their controls twice.
        if (!c->enabled() || !c->isRootCanvas() || c->renderMode == engine::RenderMode::WorldSpace) continue;
        // Walk looks only at activeSelf, so an inactive parent above the canvas has to be caught
        // here.
        if (!c->gameObject().activeInHierarchy() || IsAdView(w, c->gameObject())) continue;
        Walk(c->gameObject(), screen, crosshair, out);
    }
    HeldTools(out);
    return out;
}

std::vector<std::string> CoveredNow(engine::World& w, const std::string& where, long long* checked) {
    std::vector<std::string> lines;
    const std::vector<BannerFootprint> banners = BannerFootprints(w);
    // With no banner showing, the controls are not gathered and the count in `checked` stays as it
    // was.
    if (banners.empty()) return lines;
    const std::vector<Control> controls = VisibleControls(w);
    if (checked) *checked += static_cast<long long>(controls.size());
    // A control under two banners yields two lines.
    for (const Control& c : controls)
        for (const BannerFootprint& b : banners)
            if (Visible(Intersect(c.rect, b.rect))) lines.push_back("covered: " + c.name + " by " + b.banner + " (" + where + ")");
    return lines;
}

std::vector<std::string> CheckScene(engine::World& w, const std::string& where, long long* checked) {
    std::vector<std::string> lines;
    AdsManager* ads = AdsManager::GetInstance();
    if (!ads) return lines;
    BannerStrip* strip = w.FindObjectOfType<BannerStrip>(true);
    const AdsManager::BannerType type = ads->Banner;
    const AdsManager::BannerPosition position = ads->Position;
    // A line that recurs under another type or position is kept once. The panel label is part of
    // the text, so the same control is listed again for each panel.
    std::set<std::string> seen;
    // Two types by six positions make 12 combinations per call. The positions are cast from 0 to
    // 5, so a change to that enum must be matched here.
    auto sweep = [&](const std::string& label) {
        for (AdsManager::BannerType t : {AdsManager::BannerType::SmallBanner, AdsManager::BannerType::LargeBanner})
            for (int p = 0; p < 6; ++p) {
                ads->Banner = t;
                ads->Position = static_cast<AdsManager::BannerPosition>(p);
                if (strip) strip->Refresh();
                // The set takes its own copy on insert, so the line can be moved out afterwards.
                for (std::string& line : CoveredNow(w, where + label, checked))
                    if (seen.insert(line).second) lines.push_back(std::move(line));
            }
    };
    sweep("");
    // Each closed panel opened on its own: the pause and tool panels, the level-flow cards...
    std::vector<engine::GameObject*> panels;
    // The list is complete before the first panel is opened, so what a sweep switches on or off
    // does not alter it.
    for (engine::Canvas* c : w.FindObjectsOfType<engine::Canvas>())
        if (c->isRootCanvas() && c->renderMode != engine::RenderMode::WorldSpace && !IsAdView(w, c->gameObject()))
            for (engine::Transform* child : c->transform().children())
                if (!child->gameObject().activeSelf()) panels.push_back(&child->gameObject());
    for (engine::GameObject* panel : panels) {
        // Tested again after the sweep, so the panel is closed only if the reference still holds.
        engine::Ref<engine::GameObject> kept(panel);
        panel->SetActive(true);
        sweep(", " + panel->name() + " open");
        if (kept) panel->SetActive(false);
    }
    ads->Banner = type;
    ads->Position = position;
    if (strip) strip->Refresh();
    return lines;
}

std::vector<std::string> RunLayoutCheck(engine::World& w, const CheckOptions& options, long long* checked) {
    std::vector<std::string> lines;
    engine::SceneManager& scenes = engine::SceneManager::Of(w);
    const int keptW = engine::Screen::width(), keptH = engine::Screen::height();
    for (const auto& [width, height] : options.sizes) {
        // Set before loading, so that the scene starts up at the size being checked.
        engine::Screen::SetSize(width, height);
        for (const std::string& scene : options.scenes) {
            std::string error;
            if (!scenes.LoadSceneNow(scene, &error)) {
                // A failed load becomes a result line and the remaining scenes still run.
                lines.push_back("layout check: the scene " + scene + " could not be loaded: " + error);
                continue;
            }
            for (int i = 0; i < 30; ++i) w.Step(1.0f / 60.0f);  // the scene's first frames run
            const std::string where = scene + " at " + std::to_string(width) + "x" + std::to_string(height);
            for (std::string& line : CheckScene(w, where, checked)) lines.push_back(std::move(line));
        }
    }
    // Only the screen size is put back; the world stays in the last scene loaded.
    engine::Screen::SetSize(keptW, keptH);
    return lines;
}

}  // namespace layout
