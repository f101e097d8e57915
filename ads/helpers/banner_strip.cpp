/*
 * Keeps room at the screen edges for banners and paints a bar over it. On each Update, Refresh
 * collects the rectangles the ad sources would use, reduces them to one height per edge and
 * reserves those heights in the SafeArea. The rectangles come from settings and known sizes, not
 * from a banner on screen, so the room is held before one has loaded. The bars are rebuilt only
 * when a height changes or they are gone.
 */
#include "ads/helpers/banner_strip.h"

#include <algorithm>
#include <cstdio>

#include "ads/adapters/ad_adapters.h"
#include "ads/crosspromo/inhouse_ads.h"
#include "ads/helpers/banner_helpers.h"
#include "ads/mediation/ads_manager.h"
#include "ads/sdk/sim_ad_screen.h"
#include "engine/core/world.h"
#include "engine/render/safe_area.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace {

const char* PositionName(AdsManager::BannerPosition p) {
    switch (p) {
        case AdsManager::BannerPosition::Top: return "Top";
        case AdsManager::BannerPosition::TopLeft: return "TopLeft";
        case AdsManager::BannerPosition::TopRight: return "TopRight";
        case AdsManager::BannerPosition::Bottom: return "Bottom";
        case AdsManager::BannerPosition::BottomLeft: return "BottomLeft";
        case AdsManager::BannerPosition::BottomRight: return "BottomRight";
    }
    return "?";
}

std::string Label(const std::string& who, float w, float h, AdsManager::BannerPosition p) {
    // A longer text is cut to 159 characters and still terminated.
    char text[160];
    std::snprintf(text, sizeof text, "%s %.0fx%.0f at %s", who.c_str(), w, h, PositionName(p));
    return text;
}

// A view of a network's size placed by its anchor, as the network draws it.
engine::Rect Placed(engine::Vector2 anchor, float w, float h) {
    const auto sw = static_cast<float>(engine::Screen::width()), sh = static_cast<float>(engine::Screen::height());
    // The anchor is a fraction of both screen and view. On a screen 1080 wide, a view of 320 at
    // 0.5 starts at 540 - 160 = 380; at 1 it starts at 760 and ends flush right.
    return {anchor.x * sw - anchor.x * w, anchor.y * sh - anchor.y * h, w, h};
}

// The in-house banner's window: the template's own rectangle, pinned to the slot as its
// BannerPositionState pins it when shown. Its canvas draws in screen pixels.
bool InHouseRect(AdsManager& m, engine::Rect& out) {
    InHouseAdsController* c = InHouseAdsController::GetInstance();
    if (!c) return false;
    engine::GameObject* templ = m.Banner == AdsManager::BannerType::SmallBanner ? c->BannerInHouse.get()
                                                                                 : c->LargeBannerInHouse.get();
    // Any missing link, from template to view to window to rectangle, means there is no in-house
    // banner to make room for.
    InHouse_AD* view = templ ? templ->GetComponent<InHouse_AD>() : nullptr;
    engine::GameObject* window = view ? view->PromoWindow.get() : nullptr;
    engine::RectTransform* r = window ? window->GetComponent<engine::RectTransform>() : nullptr;
    if (!r) return false;
    // Starts from the template's own anchors, which hold wherever BannerSlotAnchors changes
    // nothing.
    engine::Vector2 min = r->anchorMin, max = r->anchorMax, pivot = r->pivot;
    BannerSlotAnchors(m.Banner, m.Position, min, max, pivot);
    const engine::Vector2 screen{static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
    const engine::Vector2 aMin{min.x * screen.x, min.y * screen.y}, aMax{max.x * screen.x, max.y * screen.y};
    // The size is the span between the anchors plus sizeDelta. A large banner spans the width, so
    // sizeDelta.x only adjusts it; a small one has both anchors on one point, so sizeDelta is its
    // whole size.
    const engine::Vector2 size = (aMax - aMin) + r->sizeDelta;
    const engine::Vector2 at{aMin.x + (aMax.x - aMin.x) * pivot.x + r->anchoredPosition.x,
                             aMin.y + (aMax.y - aMin.y) * pivot.y + r->anchoredPosition.y};
    // Steps back from the pivot to the lower left corner. At the top of a screen 1920 high, with
    // pivot 1, height 100 and no offset, y is 1920 - 100 = 1820.
    out = {at.x - pivot.x * size.x, at.y - pivot.y * size.y, size.x, size.y};
    return true;
}

}  // namespace

std::vector<BannerFootprint> BannerFootprints(engine::World&) {
    std::vector<BannerFootprint> out;
    AdsManager* m = AdsManager::GetInstance();
    // An empty list leaves no banner to reserve room for.
    if (!m || m->Disable || m->Banner == AdsManager::BannerType::None) return out;
    const bool large = m->Banner == AdsManager::BannerType::LargeBanner;
    const auto W = static_cast<float>(engine::Screen::width());
    const auto [smallW, smallH] = SmallBannerSize();
    auto add = [&](const std::string& who, const std::string& network, int code, float w, float h) {
        out.push_back({Label(who, w, h, m->Position), Placed(SimBannerAnchor(network, code), w, h)});
    };
    if (GoogleAdsManager* g = GoogleAdsManager::GetInstance()) {
        const int code = g->GetBannerPos();
        // With the large type both sizes are listed, since either may be the one that appears.
        if (large) add("AdMob banner", "AdMob", code, W, static_cast<float>(LargeHeight()));
        // The first request's size, and the plain size of its second try.
        add("AdMob banner", "AdMob", code, static_cast<float>(smallW), static_cast<float>(smallH));
    }
    if (MaxAdsManager* x = MaxAdsManager::GetInstance())
        add("MAX banner", "AppLovin MAX", x->GetBannerPos(), large ? W : static_cast<float>(smallW), 50);
    // No footprint is added for this network when the banner sits in a corner.
    if (LevelPlayAdsManager::GetInstance() && !IsCorner(m->Position)) {
        const int code = m->Position == AdsManager::BannerPosition::Bottom ? 2 : 1;
        if (large)
            add("LevelPlay banner", "LevelPlay", code, W, static_cast<float>(LargeHeight()));
        else
            add("LevelPlay banner", "LevelPlay", code, static_cast<float>(smallW), static_cast<float>(smallH));
    }
    engine::Rect inHouse;
    if (InHouseRect(*m, inHouse))
        out.push_back({Label("in-house banner", inHouse.width, inHouse.height, m->Position), inHouse});
    return out;
}

// Takes the furthest reach at each edge, not the sum, so banners sharing an edge count once. On a
// screen 1920 high, a banner from 1820 to 1920 has its middle at 1870, above 960, and gives a top
// strip of 100. A gap between banner and edge is part of the strip.
BannerStripSize ReservedBannerStrip(const std::vector<BannerFootprint>& footprints) {
    const auto H = static_cast<float>(engine::Screen::height());
    BannerStripSize s;
    for (const BannerFootprint& f : footprints) {
        // A banner belongs to the edge its middle is nearer to.
        if (f.rect.y + f.rect.height * 0.5f < H * 0.5f)
            s.bottom = std::max(s.bottom, f.rect.yMax());
        else
            s.top = std::max(s.top, H - f.rect.y);
    }
    return s;
}

void BannerStrip::Bind(engine::Binder<BannerStrip>& b) {
    b.Field("BarColor", &BannerStrip::BarColor);
    b.Field("SortingOrder", &BannerStrip::SortingOrder);
}

// Asked every frame, so a new banner type, position or screen size is picked up without anyone
// announcing it.
void BannerStrip::Update() { Refresh(); }

void BannerStrip::Refresh() {
    engine::World& w = world();
    const BannerStripSize s = ReservedBannerStrip(BannerFootprints(w));
    // Done before the early return, so the reservation is renewed even when the bars stay as they
    // are.
    engine::SafeArea::Of(w).Reserve(s.bottom, s.top);
    // The test of bar_ brings the bars back if their object was destroyed from outside while the
    // heights stayed the same.
    if (s.bottom == shown_.bottom && s.top == shown_.top && bar_) return;
    shown_ = s;
    if (bar_) w.DestroyImmediate(bar_.get());
    engine::GameObject* root = w.CreateGameObject("BannerStrip");
    w.DontDestroyOnLoad(root);
    root->AddComponent<engine::RectTransform>()->Stretch();
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->sortingOrder = SortingOrder;
    // The bars cover the very strip reserved above; kept inside the safe area they would be pushed
    // out of it.
    canvas->safeArea = false;
    bar_ = root;
    auto strip = [&](const char* name, float height, bool top) {
        // With no strips at all the root still exists, so the next Refresh finds bar_ set and
        // stops early.
        if (height <= 0) return;
        engine::GameObject* go = w.CreateGameObject(name, &root->transform());
        auto* r = go->AddComponent<engine::RectTransform>();
        // Anchored across the full width with the pivot on the screen edge, so the height grows
        // inwards.
        r->anchorMin = {0, top ? 1.0f : 0.0f};
        r->anchorMax = {1, top ? 1.0f : 0.0f};
        r->pivot = {0.5f, top ? 1.0f : 0.0f};
        r->sizeDelta = {0, height};
        r->anchoredPosition = {0, 0};
        auto* image = go->AddComponent<engine::Image>();
        image->color = BarColor;
        // The bar is only painted and must not take touches.
        image->raycastTarget = false;
    };
    strip("Bottom", s.bottom, false);
    strip("Top", s.top, true);
}

void BannerStrip::OnDisable() {
    engine::SafeArea::Of(world()).Reserve(0, 0);
    if (bar_) world().Destroy(bar_.get());
    // No real height is negative, so the first Refresh after enabling again rebuilds the bars even
    // for the same sizes.
    shown_ = {-1, -1};
}

// The bar is an object of its own, kept across scene loads, so it would stay behind if it were not
// removed here.
void BannerStrip::OnDestroy() {
    if (bar_) world().Destroy(bar_.get());
}
