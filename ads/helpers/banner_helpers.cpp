/*
 * Hands a screen's wishes for the ad slot to AdsManager and pins screen elements to the matching
 * place. The changing components write a setting and then call ShowBanner, which puts it to use.
 * The aligning components read the settings once, in OnEnable, so an element enabled before a
 * change keeps its old place until it is enabled again.
 */
#include "ads/helpers/banner_helpers.h"

#include "ads/config/ads_network_hooks.h"
#include "ads/helpers/native_ads_manager.h"

void NativeAdsController::OnEnable() {
    // The flags are switched before the hooks and ShowNativeAd run, so whatever reads them from
    // there on finds the banner already ruled out.
    if (NativeAdsManager* n = NativeAdsManager::GetInstance()) {
        n->CanShowBanner = false;
        n->CanShowNative = true;
    }
    auto& hooks = AdsNetworkHooks::Of(world());
    AdsNetworkHooks::Call(hooks.HideAdmobBanner);
    AdsNetworkHooks::Call(hooks.HideMaxBanner);
    AdsNetworkHooks::Call(hooks.HideLevelPlayBanner);
    if (AdsManager* ads = AdsManager::GetInstance()) ads->ShowNativeAd(NativePosition);
}

void NativeAdsController::OnDisable() {
    // The banner has to be allowed again before ShowBanner asks for it.
    if (NativeAdsManager* n = NativeAdsManager::GetInstance()) {
        n->CanShowBanner = true;
        n->CanShowNative = false;
    }
    if (AdsManager* ads = AdsManager::GetInstance()) ads->ShowBanner();
    auto& hooks = AdsNetworkHooks::Of(world());
    AdsNetworkHooks::Call(hooks.HideAdmobNative);
    AdsNetworkHooks::Call(hooks.HideMaxNative);
}

// The position stays in AdsManager after the component is gone. Disabling sets the configured
// OnDisablePosition, not the one in force before.
void ChangeBannerPosition::Apply(AdsManager::BannerPosition p) {
    AdsManager* ads = AdsManager::GetInstance();
    if (!ads) return;
    ads->Position = p;
    ads->ShowBanner();
}

void ChangeBannerType::Apply(AdsManager::BannerType t) {
    AdsManager* ads = AdsManager::GetInstance();
    if (!ads) return;
    ads->Banner = t;
    ads->ShowBanner();
}

namespace {
// Sets anchors and pivot only; the element's size and offset stay as laid out.
void Pin(engine::RectTransform& r, engine::Vector2 min, engine::Vector2 max, engine::Vector2 pivot) {
    r.anchorMin = min;
    r.anchorMax = max;
    r.pivot = pivot;
}
// One point serves as anchor and pivot: with (1, 1) the element's top right corner sits on its
// parent's.
void PinPoint(engine::RectTransform& r, float x, float y) { Pin(r, {x, y}, {x, y}, {x, y}); }
}  // namespace

bool BannerSlotAnchors(AdsManager::BannerType type, AdsManager::BannerPosition pos, engine::Vector2& min,
                       engine::Vector2& max, engine::Vector2& pivot) {
    using P = AdsManager::BannerPosition;
    auto point = [&](float x, float y) { min = max = pivot = {x, y}; };
    switch (type) {
        case AdsManager::BannerType::LargeBanner:
            // A large banner spans the full width, so left and right make no difference: TopLeft
            // gives the same anchors as Top.
            if (pos == P::Top || pos == P::TopLeft || pos == P::TopRight) {
                min = {0, 1}, max = {1, 1}, pivot = {0.5f, 1};
            } else {
                min = {0, 0}, max = {1, 0}, pivot = {0.5f, 0};
            }
            return true;
        case AdsManager::BannerType::SmallBanner:
            switch (pos) {
                case P::TopLeft: point(0, 1); break;
                case P::TopRight: point(1, 1); break;
                case P::Bottom: point(0.5f, 0); break;
                case P::BottomLeft: point(0, 0); break;
                case P::BottomRight: point(1, 0); break;
                // Top lands here.
                default: point(0.5f, 1); break;
            }
            return true;
        // The outputs are left as they came, so a caller can fill them with its own defaults
        // first.
        case AdsManager::BannerType::None: break;
    }
    return false;
}

void BannerPositionState::OnEnable() {
    AdsManager* ads = AdsManager::GetInstance();
    engine::RectTransform* r = rect ? rect.get() : GetComponent<engine::RectTransform>();
    if (!ads || !r) return;
    engine::Vector2 min, max, pivot;
    if (BannerSlotAnchors(ads->Banner, ads->Position, min, max, pivot)) Pin(*r, min, max, pivot);
}

void NativeBannerPositionState::OnEnable() {
    AdsManager* ads = AdsManager::GetInstance();
    // Here rect must be set; there is no fallback to the component's own element.
    if (!ads || !rect) return;
    using N = AdsManager::NativeBannerPosition;
    switch (ads->NativePosition) {
        case N::Top: PinPoint(*rect, 0.5f, 1); break;
        case N::TopLeft: PinPoint(*rect, 0, 1); break;
        case N::TopRight: PinPoint(*rect, 1, 1); break;
        case N::Bottom: PinPoint(*rect, 0.5f, 0); break;
        case N::BottomLeft: PinPoint(*rect, 0, 0); break;
        case N::BottomRight: PinPoint(*rect, 1, 0); break;
        case N::Center: PinPoint(*rect, 0.5f, 0.5f); break;
        case N::CenterRight: PinPoint(*rect, 1, 0.5f); break;
        // CenterLeft lands here: left edge, half way up.
        default: PinPoint(*rect, 0, 0.5f); break;
    }
}
