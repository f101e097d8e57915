#pragma once
// The ads orchestrator's entry points the game calls. Mediation across the networks arrives with
// the monetisation package; until then a request is recorded and answered with nothing shown.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "engine/core/singleton.h"

class AdsManager : public engine::Component {
public:
    enum class BannerType { SmallBanner = 0, LargeBanner = 1, None = 2 };
    enum class BannerPosition { Top = 0, TopLeft = 1, TopRight = 2, Bottom = 3, BottomLeft = 4, BottomRight = 5 };
    enum class NativeBannerPosition {
        Top = 0, TopLeft = 1, TopRight = 2, Bottom = 3, BottomLeft = 4, BottomRight = 5,
        Center = 6, CenterLeft = 7, CenterRight = 8
    };

    static void Bind(engine::Binder<AdsManager>& b);

    static inline engine::Ref<AdsManager> Instance;
    // The slot, or else the first orchestrator in the loaded scenes; null when there is none.
    static AdsManager* GetInstance() { return engine::LookupSingleton(Instance); }

    void Awake() override { engine::ClaimSingletonIfEmpty(Instance, this); }

    void ShowAds() { requests.push_back("Interstitial"); }
    void ShowRewardedAds() { requests.push_back("Rewarded"); }
    // No ad is shown, so the reward is never earned and rewardedAction never runs.
    void ShowRewardedAds(std::function<void()> rewardedAction) {
        requests.push_back("Rewarded");
        (void)rewardedAction;
    }
    void Init() { requests.push_back("Init"); }
    void ShowBanner() { requests.push_back("Banner"); }
    void ShowNativeAd(NativeBannerPosition pos) { requests.push_back("Native " + std::to_string(static_cast<int>(pos))); }

    // The store pages and the privacy policy: recorded, nothing is opened yet.
    void MoreGames() { requests.push_back("MoreGames"); }
    void RateUs() { requests.push_back("RateUs"); }
    void OpenPrivacyPolicy() { requests.push_back("PrivacyPolicy"); }

    bool ShowAds50Percent = false;
    bool Disable = false;
    bool DisableInhouse = false;
    BannerType Banner = BannerType::LargeBanner;
    BannerPosition Position = BannerPosition::Top;
    NativeBannerPosition NativePosition = NativeBannerPosition::BottomLeft;

    std::vector<std::string> requests;  // what was asked for, oldest first
};

TTU_ENUM_NAMES(AdsManager::BannerType, "SmallBanner", "LargeBanner", "None");
TTU_ENUM_NAMES(AdsManager::BannerPosition, "Top", "TopLeft", "TopRight", "Bottom", "BottomLeft", "BottomRight");
TTU_ENUM_NAMES(AdsManager::NativeBannerPosition, "Top", "TopLeft", "TopRight", "Bottom", "BottomLeft",
               "BottomRight", "Center", "CenterLeft", "CenterRight");

inline void AdsManager::Bind(engine::Binder<AdsManager>& b) {
    b.Field("ShowAds50Percent", &AdsManager::ShowAds50Percent);
    b.Field("Disable", &AdsManager::Disable);
    b.Field("DisableInhouse", &AdsManager::DisableInhouse);
    b.Field("Banner", &AdsManager::Banner);
    b.Field("Position", &AdsManager::Position);
    b.Field("NativePosition", &AdsManager::NativePosition);
    b.Method("ShowAds", &AdsManager::ShowAds);
    b.Method("ShowRewardedAds", static_cast<void (AdsManager::*)()>(&AdsManager::ShowRewardedAds));
    b.Method("ShowBanner", &AdsManager::ShowBanner);
    b.Method("Init", &AdsManager::Init);
    b.Method("MoreGames", &AdsManager::MoreGames);
    b.Method("RateUs", &AdsManager::RateUs);
    b.Method("OpenPrivacyPolicy", &AdsManager::OpenPrivacyPolicy);
}
