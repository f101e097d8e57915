/*
 * Ties the ad slot to the life of a screen: enabling or disabling a component either changes what
 * the shared AdsManager shows or lines up a RectTransform with its current settings. The aligning
 * components read those settings once per OnEnable, so a later change reaches them only when they
 * are enabled again.
 */
#include "ads/helpers/banner_helpers.h"

#include "ads/config/ads_network_hooks.h"
#include "ads/helpers/native_ads_manager.h"

// The flags change before the hooks and ShowNativeAd run, so whatever those calls reach already
// sees the native ad allowed and the banner barred. Flags and hooks are handled even when there is
// no AdsManager.
void NativeAdsController::OnEnable() {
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

// Sets the flags to fixed values rather than restoring earlier ones, and does so before asking for
// the banner.
void NativeAdsController::OnDisable() {
    if (NativeAdsManager* n = NativeAdsManager::GetInstance()) {
        n->CanShowBanner = true;
        n->CanShowNative = false;
    }
    if (AdsManager* ads = AdsManager::GetInstance()) ads->ShowBanner();
    auto& hooks = AdsNetworkHooks::Of(world());
    AdsNetworkHooks::Call(hooks.HideAdmobNative);
    AdsNetworkHooks::Call(hooks.HideMaxNative);
}

// ShowBanner takes no position, so it has to be stored first. Disabling applies OnDisablePosition,
// not the position held before enabling.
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
void Pin(engine::RectTransform& r, engine::Vector2 min, engine::Vector2 max, engine::Vector2 pivot) {
    r.anchorMin = min;
    r.anchorMax = max;
    r.pivot = pivot;
}
// Anchors and pivot share one point: (1, 0) ties the element's own bottom right corner to its
// parent's. Offset and size are not touched.
void PinPoint(engine::RectTransform& r, float x, float y) { Pin(r, {x, y}, {x, y}, {x, y}); }
}  // namespace

void BannerPositionState::OnEnable() {
    AdsManager* ads = AdsManager::GetInstance();
    if (!ads || !rect) return;
    using P = AdsManager::BannerPosition;
    const P pos = ads->Position;
    switch (ads->Banner) {
        // A large banner spans the full width, so only top or bottom matters here; every position
        // not at the top goes to the bottom edge.
        case AdsManager::BannerType::LargeBanner:
            if (pos == P::Top || pos == P::TopLeft || pos == P::TopRight)
                Pin(*rect, {0, 1}, {1, 1}, {0.5f, 1});
            else
                Pin(*rect, {0, 0}, {1, 0}, {0.5f, 0});
            break;
        case AdsManager::BannerType::SmallBanner:
            switch (pos) {
                case P::TopLeft: PinPoint(*rect, 0, 1); break;
                case P::TopRight: PinPoint(*rect, 1, 1); break;
                case P::Bottom: PinPoint(*rect, 0.5f, 0); break;
                case P::BottomLeft: PinPoint(*rect, 0, 0); break;
                case P::BottomRight: PinPoint(*rect, 1, 0); break;
                default: PinPoint(*rect, 0.5f, 1); break;
            }
            break;
        // With no banner the element keeps the anchors it had.
        case AdsManager::BannerType::None: break;
    }
}

void NativeBannerPositionState::OnEnable() {
    AdsManager* ads = AdsManager::GetInstance();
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
        // CenterLeft has no case of its own and lands here, at the middle of the left edge.
        default: PinPoint(*rect, 0, 0.5f); break;
    }
}
