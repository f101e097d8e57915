#pragma once
// The ads orchestrator: decides which ad to show and from which network. Every format walks its
// network order (one letter per network: A AdMob, I LevelPlay, M MAX); full-screen formats take
// the first network with an ad ready, banners hand over from network to network after failures,
// and the in-house ads stand in when no network delivers. It also runs the package's start-up:
// consent, network start, preloading, the first app-open ad and the first banner.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "engine/core/singleton.h"

class GoogleAdsManager;
class MaxAdsManager;
class LevelPlayAdsManager;

struct AdsOrder {
    char16_t Character = 0;
    int orderNumber = 0;
    AdsOrder() = default;
    AdsOrder(char16_t c, int n) : Character(c), orderNumber(n) {}
};

class AdsManager : public engine::Component {
public:
    enum class BannerType { SmallBanner = 0, LargeBanner = 1, None = 2 };
    enum class BannerPosition { Top = 0, TopLeft = 1, TopRight = 2, Bottom = 3, BottomLeft = 4, BottomRight = 5 };
    enum class NativeBannerPosition {
        Top = 0, TopLeft = 1, TopRight = 2, Bottom = 3, BottomLeft = 4, BottomRight = 5,
        Center = 6, CenterLeft = 7, CenterRight = 8
    };
    enum class BannerBehavior { HideBanner = 0, DestroyBanner = 1 };
    enum class NativeBehavior { HideNative = 0, DestroyNative = 1 };

    static void Bind(engine::Binder<AdsManager>& b);

    static inline engine::Ref<AdsManager> Instance;
    // The slot, or else the first orchestrator in the loaded scenes; null when there is none.
    static AdsManager* GetInstance() { return engine::LookupSingleton(Instance); }

    void Awake() override { engine::ClaimSingletonIfEmpty(Instance, this); }
    void Start() override;

    // ---- the game's requests ----
    void ShowAds();
    void ShowRewardedAds();
    void ShowRewardedAds(std::function<void()> rewardedAction);
    // Whether a rewarded request now would find an ad (some network of the rewarded order has
    // one ready), so a screen offers a reward only when it can be had.
    bool IsRewardedReady();
    void RateUs();
    void MoreGames();
    void OpenPrivacyPolicy();

    // ---- the package's ----
    void Init();
    void ShowBanner();
    void ShowNativeAd(NativeBannerPosition pos);
    void ShowAppOpenAd();
    void ChangeBannerPos(BannerPosition pos);
    void ChangeBannerType(BannerType type);
    bool IsBannerNone() const { return Banner == BannerType::None; }
    void ResetBannerTime();
    void LoadAd();
    void LoadAppOpenAds();
    void UpdateList();
    void AssignOrder();
    void WatchCompleteAdPopUp();
    void ClearMemory();

    // ---- settings ----
    bool ShowAds50Percent = false;
    bool showAdToggle = true;
    BannerType Banner = BannerType::LargeBanner;
    float BannerRefreshTime = 60;
    BannerPosition Position = BannerPosition::Top;
    BannerBehavior BannerBehaviourOnHide = BannerBehavior::DestroyBanner;
    NativeBannerPosition NativePosition = NativeBannerPosition::BottomLeft;
    NativeBehavior NativeBehaviourOnHide = NativeBehavior::DestroyNative;
    bool Disable = false;
    bool DisableInhouse = false;
    std::string BannerAdsOrder = "AIM";
    std::string InterstitalAdsOrder = "AIM";
    std::string RewardedAdsOrder = "AIM";
    std::string NativeAdsOrder = "AM";
    // The store page of RateUs and MoreGames: host + "/store/apps/details?id=" + package.
    std::string StoreHost = "https://play.google.com";

    // ---- state ----
    engine::RoutineId refreshRoutine = 0;
    engine::RoutineId co = 0;
    GoogleAdsManager* googleAdsManager = nullptr;
    MaxAdsManager* maxAdsManager = nullptr;
    LevelPlayAdsManager* levelPlayAdsManager = nullptr;
    bool ShowingBanner = false;
    std::vector<AdsOrder> bannerOrder, interstitialOrder, rewardedOrder, nativeOrder;
    int currentbanner = 0;
    int currentnative = 0;
    bool ordersAssigned = false;
    // Off: the start-up is left to the caller (tools and tests that drive the steps themselves).
    bool RunStartRoutine = true;
    // The start-up switches the debug log off for the rest of the run; tools whose output is
    // their log (the headless build) set this first to keep it.
    static inline bool KeepLogOutput = false;

    // Replaces the consent manager at step 1 of the start-up (tools and tests): it calls `done`
    // once consent is settled and may stop game time meanwhile. Without either, consent counts
    // as settled at once.
    std::function<void(std::function<void()> done)> consentFlow;
    // Replaces the platform's URL opener (tools); the last URL asked for is kept.
    std::function<void(const std::string&)> openUrl;
    std::string lastUrl;
    int initCount = 0;

    // Letter at `index` of an order list, 0 when the list is too short.
    static char16_t LetterAt(const std::vector<AdsOrder>& list, int index);

private:
    engine::Routine StartRoutine_();
    engine::Routine RefreshRoutine();
    engine::Routine PreloadRoutine();
    void BannerAds();
    void NativeBannerAds();
    void InterstitialAds();
    void RewardedAds(std::function<void()> rewardedAction);
    void AppOpenAds();
    void SetLatch(bool on);
    template <class F>
    void Caught(const char* what, F&& fn);
    void Open(const std::string& url);
};

TTU_ENUM_NAMES(AdsManager::BannerType, "SmallBanner", "LargeBanner", "None");
TTU_ENUM_NAMES(AdsManager::BannerPosition, "Top", "TopLeft", "TopRight", "Bottom", "BottomLeft", "BottomRight");
TTU_ENUM_NAMES(AdsManager::NativeBannerPosition, "Top", "TopLeft", "TopRight", "Bottom", "BottomLeft",
               "BottomRight", "Center", "CenterLeft", "CenterRight");
TTU_ENUM_NAMES(AdsManager::BannerBehavior, "HideBanner", "DestroyBanner");
TTU_ENUM_NAMES(AdsManager::NativeBehavior, "HideNative", "DestroyNative");
