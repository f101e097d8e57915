/*
 * Polls the simulated networks each frame and draws their current ads as test panels on a canvas
 * of its own. The list of ads is boiled down to a text key, and the whole canvas is rebuilt when
 * that key changes, so panels are not updated in place. The close button only tells the network to
 * end its ad; the panel goes when the next poll finds the list changed.
 */
#include "ads/sdk/sim_ad_screen.h"

#include "ads/sdk/sim_network.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

// The same code means different places in different networks: 0 gives {0.5, 1} for AdMob but {0,
// 1} in the MAX table. Any network name other than the two tested here uses that table, and a code
// without a case falls back to {0.5, 1}.
engine::Vector2 SimBannerAnchor(const std::string& network, int code) {
    if (network == "AdMob") {
        switch (code) {
            case 1: return {0.5f, 0};
            case 2: return {0, 1};
            case 3: return {1, 1};
            case 4: return {0, 0};
            case 5: return {1, 0};
            case 6: return {0.5f, 0.5f};
            default: return {0.5f, 1};
        }
    }
    if (network == "LevelPlay") return code == 2 ? engine::Vector2{0.5f, 0} : engine::Vector2{0.5f, 1};
    switch (code) {  // MAX
        case 0: return {0, 1};
        case 2: return {1, 1};
        case 3: return {0.5f, 0.5f};
        case 4: return {0, 0.5f};
        case 5: return {1, 0.5f};
        case 6: return {0, 0};
        case 7: return {0.5f, 0};
        case 8: return {1, 0};
        default: return {0.5f, 1};
    }
}

namespace {

// A 320 by 50 AdMob banner reads "TEST AD - AdMob Banner 320x50". Full-screen ads are reported
// with a size of 0 by 0, so theirs is left out.
std::string Describe(const SimShownAd& s) {
    std::string text("TEST AD - ");
    text.append(s.network).append(" ").append(SimAdFormatName(s.format));
    if (!s.fullScreen) text.append(" ").append(std::to_string(s.width)).append("x").append(std::to_string(s.height));
    return text;
}

engine::Text* Label(engine::World& w, engine::Transform* parent, const std::string& text, float size) {
    engine::GameObject* go = w.CreateGameObject("Label", parent);
    go->AddComponent<engine::RectTransform>()->Stretch();
    auto* t = go->AddComponent<engine::Text>();
    t->SetText(text);
    t->fontSize = size;
    t->alignment = engine::TextAnchor::MiddleCenter;
    t->color = {1, 1, 1, 1};
    return t;
}

}  // namespace

void SimAdScreen::OnDestroy() {
    // The canvas is a separate object that survives scene changes, so it would stay on screen if
    // it were not destroyed here.
    if (root) world().Destroy(root.get());
}

void SimAdScreen::Update() {
    std::vector<SimShownAd> shown = SimAdNetworks::Of(world()).Shown();
    std::string key;
    // Holds what the panels are drawn from, for example "AdMob/0/320x50@1;" for a banner at code
    // 1. A new property that affects drawing must be added here, or a change in it will not cause
    // a rebuild.
    for (const SimShownAd& s : shown)
        key += s.network + "/" + std::to_string(static_cast<int>(s.format)) + "/" + std::to_string(s.width) + "x" +
               std::to_string(s.height) + "@" + std::to_string(s.position) + ";";
    // The root test matters on the first pass, when an empty list gives the same empty key as the
    // initial one, and whenever the canvas has been lost.
    if (key == shownKey_ && root) return;
    shownKey_ = key;
    Rebuild();
}

void SimAdScreen::Rebuild() {
    engine::World& w = world();
    // Removed at once, so the old panels and the new ones are not up together.
    if (root) w.DestroyImmediate(root.get());
    engine::GameObject* r = w.CreateGameObject("AdScreen");
    w.DontDestroyOnLoad(r);
    r->AddComponent<engine::RectTransform>()->Stretch();
    auto* canvas = r->AddComponent<engine::Canvas>();
    canvas->sortingOrder = SortingOrder;
    canvas->safeArea = false;  // the ads are what the safe area keeps clear of
    root = r;
    for (const SimShownAd& s : SimAdNetworks::Of(w).Shown()) {
        engine::GameObject* panel = w.CreateGameObject(s.fullScreen ? "FullScreenAd" : "BannerAd", &r->transform());
        auto* rect = panel->AddComponent<engine::RectTransform>();
        auto* image = panel->AddComponent<engine::Image>();
        if (s.fullScreen) {
            rect->Stretch();
            image->color = {0.08f, 0.1f, 0.16f, 0.97f};
            Label(w, &panel->transform(), Describe(s), 36);
            engine::GameObject* close = w.CreateGameObject("Close", &panel->transform());
            auto* cr = close->AddComponent<engine::RectTransform>();
            // Anchor and pivot share the {1, 1} corner, so with the offset below the button covers
            // the span from 24 to 120 units in from that corner on both axes.
            cr->anchorMin = cr->anchorMax = cr->pivot = {1, 1};
            cr->sizeDelta = {96, 96};  // a thumb-sized target
            cr->anchoredPosition = {-24, -24};
            close->AddComponent<engine::Image>()->color = {0.85f, 0.2f, 0.2f, 1};
            Label(w, &close->transform(), "X", 40);
            auto* button = close->AddComponent<engine::Button>();
            // The listener outlives this loop and its temporary list, so it takes a copy of the
            // name and a checked reference instead of s and this.
            std::string network = s.network;
            engine::Ref<SimAdScreen> self(this);
            button->onClick.AddListener([self, network] {
                if (!self) return;
                SimAdNetworks& nets = SimAdNetworks::Of(self->world());
                for (SimNetwork* n : {&nets.admob, &nets.max, &nets.levelPlay})
                    if (n->name() == network) n->CloseShowing();
            });
        } else {
            engine::Vector2 a = SimBannerAnchor(s.network, s.position);
            // Using one point for anchor and pivot lines the view's own edge up with the screen's,
            // so a banner at an edge lies inside it.
            rect->anchorMin = rect->anchorMax = rect->pivot = a;
            rect->sizeDelta = {static_cast<float>(s.width), static_cast<float>(s.height)};
            image->color = s.format == SimAdFormat::Banner ? engine::Color{0.15f, 0.35f, 0.75f, 1}
                                                            : engine::Color{0.2f, 0.55f, 0.35f, 1};
            // A test creative takes no touches: the game's controls under it keep working.
            image->raycastTarget = false;
            // The label is a touch target of its own, so it has to be switched off as well as the
            // panel image. A view 250 high gets size 22 text, one 50 high gets 14.
            Label(w, &panel->transform(), Describe(s), s.height >= 90 ? 22 : 14)->raycastTarget = false;
        }
    }
}
