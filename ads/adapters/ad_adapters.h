#pragma once
// The three network adapters: each turns the orchestrator's requests into calls of its network
// and the network's answers back into the orchestrator's state (the banner flag, the banner and
// medium-rectangle chains, the app-open latch, the reward result, the restart of preloading).
#include <array>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "ads/config/ads_config.h"
#include "ads/adapters/device_type_checker.h"
#include "ads/analytics/tarn_analytics.h"
#include "ads/helpers/native_ads_manager.h"
#include "ads/mediation/ads_manager.h"
#include "ads/mediation/ads_support.h"
#include "ads/sdk/sim_network.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "engine/platform/main_thread_queue.h"
#include "engine/core/singleton.h"

inline bool IsCorner(AdsManager::BannerPosition p) {
    using P = AdsManager::BannerPosition;
    return p == P::TopLeft || p == P::TopRight || p == P::BottomLeft || p == P::BottomRight;
}
// The height of a full-width banner.
inline int LargeHeight() { return DeviceTypeChecker::GetDeviceType() == ENUM_Device_Type::Phone ? 50 : 90; }
// The standard banner size of the device class: {width, height}.
inline std::pair<int, int> SmallBannerSize() {
    return DeviceTypeChecker::GetDeviceType() == ENUM_Device_Type::Phone ? std::pair{320, 50} : std::pair{468, 90};
}

// The Android record the configuration loader keeps, or (without a loader) the world's own copy.
AdsConfigAndroid& AdsConfigOf(engine::World& w);

// What the three have in common: the references taken before the first frame and the log.
class AdNetworkAdapter : public engine::Component {
public:
    void Start() override;
    AdsConfigAndroid* ads = nullptr;
    AdsManager* adsManager = nullptr;
    InHouseAdsController* inHouseAdsController = nullptr;
    TarnAnalytics* tarnAnalytics = nullptr;
    NativeAdsManager* nativeAdsManager = nullptr;
    std::function<void(bool)> rewardCallback;
    bool isinitialized = false;
    void AdUnitRevenueCallBack() {}

protected:
    void TakeReferences();
    AdsConfigAndroid& Ids();
    AdsManager& Manager();  // throws when there is no orchestrator
    bool CanShowBanner();
    bool CanShowNative();
    void HideInHouse(AdType t);
    void ShowInHouse(AdType t);
    void LogEvent(const std::string& e);
    void Say(bool debug, const std::string& text);
    SimNetwork& Net(SimNetwork SimAdNetworks::*which) { return SimAdNetworks::Of(world()).*which; }
    // The banner size the Banner setting asks for: {width, height}; full width for large.
    static std::pair<int, int> SmallSize();
    static int Clamp(int code, int lo, int hi, int fallback) { return code < lo || code > hi ? fallback : code; }
    // The orchestrator's banner and medium-rectangle positions as enumeration values (`absent`
    // without an orchestrator), and one looked up in a network's table of codes in that order
    // (`fallback` for a value outside it).
    int BannerPositionIndex(AdsManager::BannerPosition absent) const;
    int NativePositionIndex(AdsManager::NativeBannerPosition absent) const;
    template <std::size_t N>
    static int CodeAt(const std::array<int, N>& codes, int index, int fallback) {
        return index >= 0 && static_cast<std::size_t>(index) < N ? codes[static_cast<std::size_t>(index)] : fallback;
    }
    // After this network's banner (own letter `self`) failed: past the end of the chain the
    // in-house banner and "Banner_Failed"; otherwise the next network of the banner order gets
    // its turn (the chain stops at this network itself or an unknown letter). Some networks
    // refresh the order before the end check, AdMob after it.
    void NextBannerAfterFailure(char16_t self, bool refreshOrderFirst);
    // The same for the medium rectangle, whose chain knows one other network (`other`).
    void NextNativeAfterFailure(char16_t other);
};

class GoogleAdsManager : public AdNetworkAdapter {
public:
    static void Bind(engine::Binder<GoogleAdsManager>& b);
    static inline engine::Ref<GoogleAdsManager> Instance;
    static GoogleAdsManager* GetInstance() { return engine::LookupSingleton(Instance); }
    void Awake() override;
    void OnDestroy() override;
    // The platform tells the network when the app goes to or comes back from the background.
    void OnApplicationPause(bool paused) override;

    void InitializeAdmob();
    void Init() { InitializeAdmob(); }
    void InitializeAppOpen();
    // Banner.
    void ShowBanner();
    void RequestBanner();
    void RequestSecondBanner();
    void HideBanner();
    void DestroyBanner();
    // Medium rectangle.
    void ShowNativeBanner();
    void RequestNativeBanner();
    void HideNativeBanner();
    void DestroyNativeBanner();
    bool NativeStatus() const { return nativeBanner != 0; }
    // Full-screen formats. A show says whether the network took the ad: false when it had none
    // or refused it (another full-screen ad is up), and then nothing more is heard of it. An ad
    // the network took and failed to present counts as taken: its failure event follows.
    // Each rewarding show keeps its own callback, whatever is asked for while it is up.
    void LoadInterstitialAd();
    bool isInterstitialLoaded() const;
    bool ShowInterstitialAd();
    void LoadRewardedAd();
    bool isRewardedLoaded() const { return RewardedLoaded; }
    bool ShowRewardedAd(std::function<void(bool)> callback);
    void LoadRewardedInterstitialAd();
    bool isRewardedInterLoaded() const { return RewardedInterstitialLoaded; }
    bool ShowRewardedInterstitialAd(std::function<void(bool)> callback);
    void LoadAppOpenAd();
    bool IsAppOpenAdAvailable() const;
    bool ShowAppOpenAd();
    void DestroyAppOpenAd();
    void OpenTestSuite() { Net(&SimAdNetworks::admob).OpenTestSuite(); }
    // Failure routines.
    engine::Routine OnBannerFailed();
    engine::Routine OnNativeFailed();
    // Positions in the network's codes.
    int GetBannerPos() const;
    int GetNativeBannerPos() const;

    bool DebugMode = false;
    bool CanShowAppOpen = true;
    int bannerView = 0, nativeBanner = 0;
    bool interstitialAd = false, rewardedAd = false, rewardedInterstitialAd = false, appOpenAd = false;
    bool RewardedLoaded = false, RewardedInterstitialLoaded = false;
    static constexpr double APPOPEN_TIMEOUT = 4 * 3600.0;
    double appOpenExpireTime = 0;  // seconds on `clock`
    // Local time in seconds (tests move it; the game reads the wall clock).
    std::function<double()> clock;

private:
    // Posts to the main thread from any thread; only shared pointers cross threads.
    static void Post(const std::shared_ptr<engine::MainThreadInbox>& inbox, std::function<void()> fn) {
        inbox->Post(std::move(fn));
    }
    void MakeBanner(int width, int height, bool second);
    // Before a banner request: nothing while banners are held off or one is up, and without a
    // unit the chain moves on (false both times); otherwise the old view goes (true).
    bool BeginBannerRequest();
    // What one full-screen format does on the network's events besides the lines every format
    // logs ("<name> ad opening.", "<name> ad closed.", ...): each step runs after its line; on
    // close and on a failure to show, before preloading starts again.
    struct FullScreenSteps {
        std::string name;
        std::string openedWord = "opening";
        std::function<void()> opened, closed, afterReload, failed;
        std::function<void(double)> rewarded;  // none: the format grants nothing
    };
    SimFullScreenEvents FullScreenEvents(FullScreenSteps steps);
    // The steps of a format that rewards: `loaded` drops when it opens, closes or fails, this
    // show's callback hears the reward (or the failure), and the reward is logged after rewardLine.
    FullScreenSteps RewardingSteps(std::string name, bool& loaded, std::string rewardLine,
                                   std::function<void(bool)> callback);
    // Loads one full-screen format: logs the answer ("<name> ad failed to load..." or
    // loadedLine) and hands it to `done`.
    void LoadFullScreen(SimAdFormat format, const std::string& id, const std::string& name, std::string loadedLine,
                        std::function<void(bool)> done);
    void Print(const std::string& text) { Say(DebugMode, text); }
    double Now() const;
};

class MaxAdsManager : public AdNetworkAdapter {
public:
    static void Bind(engine::Binder<MaxAdsManager>& b);
    static inline engine::Ref<MaxAdsManager> Instance;
    static MaxAdsManager* GetInstance() { return engine::LookupSingleton(Instance); }
    void Awake() override;
    void OnDestroy() override;

    void Init();
    void GetIds();
    bool CanLoadBanner() { return !bannerAdUnitId.empty(); }
    bool CanLoadNativeBanner() { return !mrecAdUnitId.empty(); }
    void ShowBanner();
    void HideBanner();
    void DestroyBanner() { HideBanner(); }
    void ShowNativeBanner();
    void HideNativeBanner();
    void DestroyNativeBanner();
    bool NativeStatus() const { return NativeState; }
    // Shows say whether the network took the ad, as AdMob's do.
    void LoadInterstitial();
    bool isInterstitialLoaded();
    bool ShowInterstitialAd();
    void LoadRewardedAd();
    bool isRewardedLoaded();
    bool ShowRewardedAd(std::function<void(bool)> callback);
    void LoadAppOpenAd();
    bool IsAppOpenAdAvailable();
    bool ShowAppOpenAd();
    void AppOpenState(bool status);
    void OpenTestSuite() { Net(&SimAdNetworks::max).OpenTestSuite(); }
    engine::Routine OnBannerFailed();
    engine::Routine OnNativeFailed();
    int GetBannerPos() const;
    int GetNativeBannerPos() const;

    bool ShowDebug = false;
    std::string AppOpenAdUnitId, bannerAdUnitId, adUnitId, RewardedadUnitId, mrecAdUnitId;
    bool NativeState = false;
    int banner = 0, mrec = 0;

private:
    void Print(const std::string& text) { Say(ShowDebug, text); }
    // The events of one show; a rewarded one answers `callback`.
    SimFullScreenEvents Events(SimAdFormat f, std::function<void(bool)> callback = nullptr);
};

class LevelPlayAdsManager : public AdNetworkAdapter {
public:
    static void Bind(engine::Binder<LevelPlayAdsManager>& b);
    static inline engine::Ref<LevelPlayAdsManager> Instance;
    static LevelPlayAdsManager* GetInstance() { return Instance.get(); }
    void Awake() override;
    void OnEnable() override { subscribed = true; }
    void OnDestroy() override;

    void Init();
    void ShowBanner();
    void LoadBanner();
    void HideBanner();
    // Shows say whether the network took the ad, as AdMob's do.
    void LoadInterstitial();
    bool isInterstitialLoaded();
    bool ShowInterstitialAd();
    void LoadRewarded();
    bool isRewardedLoaded();
    bool ShowRewardedAd(std::function<void(bool)> callback);
    void AppOpenState(bool status);
    void OpenTestSuite() { Net(&SimAdNetworks::levelPlay).OpenTestSuite(); }
    engine::Routine OnBannerFailed();

    bool ShowDebug = false;
    bool subscribed = false;
    int banner = 0;

private:
    bool Keyed() { return !Ids().LevelPlayKey.empty(); }
    void Print(const std::string& text) { Say(ShowDebug, text); }
};
