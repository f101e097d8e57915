#pragma once
// Components a screen carries to shape the ad slot while it is open.
//   NativeAdsController        swaps the banner for a medium rectangle while enabled
//   ChangeBannerPosition/Type  move or resize the banner while enabled (back when disabled)
//   BannerPositionState        aligns a screen element (`rect`, else its own) with the banner slot
//   NativeBannerPositionState  aligns a screen element with the medium-rectangle slot
// All act in OnEnable / OnDisable and do nothing when there is no orchestrator.
#include "ads/mediation/ads_manager.h"
#include "engine/core/registry.h"
#include "engine/ui/rect_transform.h"

class NativeAdsController : public engine::Component {
public:
    static void Bind(engine::Binder<NativeAdsController>& b) {
        b.Field("NativePosition", &NativeAdsController::NativePosition);
    }
    void OnEnable() override;
    void OnDisable() override;

    AdsManager::NativeBannerPosition NativePosition = AdsManager::NativeBannerPosition::CenterLeft;
};

class ChangeBannerPosition : public engine::Component {
public:
    static void Bind(engine::Binder<ChangeBannerPosition>& b) {
        b.Field("OnEnablePosition", &ChangeBannerPosition::OnEnablePosition);
        b.Field("OnDisablePosition", &ChangeBannerPosition::OnDisablePosition);
    }
    void OnEnable() override { Apply(OnEnablePosition); }
    void OnDisable() override { Apply(OnDisablePosition); }

    AdsManager::BannerPosition OnEnablePosition = AdsManager::BannerPosition::Top;
    AdsManager::BannerPosition OnDisablePosition = AdsManager::BannerPosition::Top;

private:
    static void Apply(AdsManager::BannerPosition p);
};

class ChangeBannerType : public engine::Component {
public:
    static void Bind(engine::Binder<ChangeBannerType>& b) {
        b.Field("OnEnableType", &ChangeBannerType::OnEnableType);
        b.Field("OnDisableType", &ChangeBannerType::OnDisableType);
    }
    void OnEnable() override { Apply(OnEnableType); }
    void OnDisable() override { Apply(OnDisableType); }

    AdsManager::BannerType OnEnableType = AdsManager::BannerType::LargeBanner;
    AdsManager::BannerType OnDisableType = AdsManager::BannerType::LargeBanner;

private:
    static void Apply(AdsManager::BannerType t);
};

// The anchors and pivot BannerPositionState gives an element for a banner type and position
// (fractions of the parent); false for `None`, which changes nothing.
bool BannerSlotAnchors(AdsManager::BannerType type, AdsManager::BannerPosition pos, engine::Vector2& min,
                       engine::Vector2& max, engine::Vector2& pivot);

class BannerPositionState : public engine::Component {
public:
    static void Bind(engine::Binder<BannerPositionState>& b) { b.Field("rect", &BannerPositionState::rect); }
    void OnEnable() override;
    engine::Ref<engine::RectTransform> rect;
};

class NativeBannerPositionState : public engine::Component {
public:
    static void Bind(engine::Binder<NativeBannerPositionState>& b) {
        b.Field("rect", &NativeBannerPositionState::rect);
    }
    void OnEnable() override;
    engine::Ref<engine::RectTransform> rect;
};
