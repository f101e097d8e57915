/*
 * Serves ads from two networks, MAX and LevelPlay, with the same pattern of calls: Init starts the
 * network, a load method requests an ad, and a show method presents it if one is ready. Banners
 * load and appear in one step; on success the adapter takes down the other networks' banners, and
 * on failure a routine waits briefly, removes its own view and calls NextBannerAfterFailure. Both
 * adapters share AdsManager's ShowingBanner flag, which blocks a second banner request while it is
 * set. Network answers arrive in callbacks, which test a Ref to the adapter before they touch it.
 */
#include <stdexcept>

#include "ads/adapters/ad_adapters.h"
#include "ads/config/ads_network_hooks.h"
#include "engine/core/log.h"

// ---- MAX ----

void MaxAdsManager::Bind(engine::Binder<MaxAdsManager>& b) {
    b.Field("ShowDebug", &MaxAdsManager::ShowDebug);
    b.Method("Init", &MaxAdsManager::Init);
    b.Method("ShowBanner", &MaxAdsManager::ShowBanner);
    b.Method("HideBanner", &MaxAdsManager::HideBanner);
    b.Method("ShowNativeBanner", &MaxAdsManager::ShowNativeBanner);
    b.Method("HideNativeBanner", &MaxAdsManager::HideNativeBanner);
    b.Method("OpenTestSuite", &MaxAdsManager::OpenTestSuite);
    b.Method("GetIds", &MaxAdsManager::GetIds);
}

void MaxAdsManager::Awake() {
    engine::ClaimSingletonIfEmpty(Instance, this);
    // Only the instance that holds the singleton registers hooks, so a duplicate cannot replace
    // the live adapter's. Through them the configuration loader reaches this adapter without
    // including its class.
    if (Instance.get() != this) return;
    AdsNetworkHooks& h = AdsNetworkHooks::Of(world());
    engine::Ref<MaxAdsManager> self(this);
    h.HideMaxBanner = [self] { if (self) self->HideBanner(); };
    h.HideMaxNative = [self] { if (self) self->HideNativeBanner(); };
    h.MaxGetIds = [self] { if (self) self->GetIds(); };
}

void MaxAdsManager::OnDestroy() {
    // A duplicate that is destroyed must leave the hooks alone, since they belong to the instance
    // that claimed the singleton.
    if (Instance.get() != this) return;
    AdsNetworkHooks& h = AdsNetworkHooks::Of(world());
    h.HideMaxBanner = h.HideMaxNative = h.MaxGetIds = nullptr;
}

// Copies the unit ids from the shared record into this adapter's own fields. Show and load methods
// call it before they use an id, so a changed id takes effect at the next request.
void MaxAdsManager::GetIds() {
    AdsConfigAndroid& ids = Ids();
    AppOpenAdUnitId = ids.MAXAppOpenID;
    bannerAdUnitId = ids.MAXBannerID;
    adUnitId = ids.MAXInterstitialID;
    RewardedadUnitId = ids.MAXRewardedID;
    mrecAdUnitId = ids.MAXNativeBannerID;
}

void MaxAdsManager::Init() {
    if (isinitialized) return;
    GetIds();
    SimNetwork& net = Net(&SimAdNetworks::max);
    // The key goes into the metadata before Initialize, so that it is in place when the network
    // starts.
    net.metadata.push_back("sdk_key=" + Ids().MAXSDKKey);
    engine::Ref<MaxAdsManager> self(this);
    net.Initialize([self, this](std::vector<SimAdapterStatus>) {
        if (self) isinitialized = true;  // the format events are attached per request below
    });
    Print("Initializing");
}

int MaxAdsManager::GetBannerPos() const {
    static constexpr std::array<int, 6> codes{1, 0, 2, 7, 6, 8};
    return CodeAt(codes, BannerPositionIndex(AdsManager::BannerPosition::Top), 1);
}

int MaxAdsManager::GetNativeBannerPos() const {
    static constexpr std::array<int, 9> codes{1, 0, 2, 7, 6, 8, 3, 4, 5};
    return CodeAt(codes, NativePositionIndex(AdsManager::NativeBannerPosition::BottomLeft), 4);
}

// The load callback, not this call, decides whether a banner appears; ShowingBanner is raised
// there, after a successful load, and not when the request starts.
void MaxAdsManager::ShowBanner() {
    AdsManager& m = Manager();
    if (!CanShowBanner() || m.ShowingBanner) return;
    GetIds();
    if (bannerAdUnitId.empty()) {
        m.ShowingBanner = false;
        StartRoutine(OnBannerFailed());
        return;
    }
    HideBanner();
    int width = 0;  // None: the network's own width
    if (m.Banner == AdsManager::BannerType::LargeBanner) width = engine::Screen::width();
    if (m.Banner == AdsManager::BannerType::SmallBanner) width = SmallSize().first;
    SimNetwork& net = Net(&SimAdNetworks::max);
    // Width is still 0 for types other than large and small, and 0 becomes 320 here. On a screen
    // 1080 wide a large banner is 1080 by 50; the height is 50 in each case.
    banner = net.CreateView(SimAdFormat::Banner, width ? width : 320, 50, GetBannerPos());
    engine::Ref<MaxAdsManager> self(this);
    // The callback keeps its own copy of the handle. If HideBanner or another ShowBanner runs
    // before the answer arrives, banner no longer equals that copy and the late answer is dropped,
    // so it cannot mark a destroyed view as showing.
    int view = banner;
    net.LoadView(view, [self, this, view](bool ok, const std::string& error) {
        if (!self || banner != view) return;
        AdsManager& mm = Manager();
        if (ok) {
            Print("Loaded Banner");
            HideInHouse(AdType::Banner);
            // The other adapters are hidden before ShowingBanner is set, because LevelPlay's
            // HideBanner clears that shared flag.
            if (GoogleAdsManager* g = GoogleAdsManager::GetInstance()) g->HideBanner();
            if (LevelPlayAdsManager* l = LevelPlayAdsManager::GetInstance()) l->HideBanner();
            mm.ShowingBanner = true;
            mm.ResetBannerTime();
            return;
        }
        Print(error);
        mm.ShowingBanner = false;
        StartRoutine(OnBannerFailed());
    });
}

// Destroys the view instead of only hiding it, so the next ShowBanner has to load again; 0 means
// there is no view. ShowingBanner is cleared even when this adapter had none.
void MaxAdsManager::HideBanner() {
    if (banner) Net(&SimAdNetworks::max).DestroyView(banner);
    banner = 0;
    if (AdsManager* m = AdsManager::GetInstance()) m->ShowingBanner = false;
}

void MaxAdsManager::ShowNativeBanner() {
    if (!CanShowNative()) return;
    GetIds();
    if (mrecAdUnitId.empty()) {
        StartRoutine(OnNativeFailed());
        return;
    }
    HideNativeBanner();
    // HideNativeBanner only hides and keeps the handle, so the old view is destroyed separately
    // before the handle is overwritten; otherwise nothing here could reach it any more.
    if (mrec) Net(&SimAdNetworks::max).DestroyView(mrec);
    SimNetwork& net = Net(&SimAdNetworks::max);
    mrec = net.CreateView(SimAdFormat::MediumRectangle, 300, 250, GetNativeBannerPos());
    // Set when the request starts, before an ad has arrived. A failed load sets it back to false.
    NativeState = true;
    engine::Ref<MaxAdsManager> self(this);
    int view = mrec;
    net.LoadView(view, [self, this, view](bool ok, const std::string& error) {
        if (!self || mrec != view) return;
        if (ok) {
            Print("Loaded MREC");
            HideInHouse(AdType::Native);
            if (GoogleAdsManager* g = GoogleAdsManager::GetInstance()) g->HideNativeBanner();
            return;
        }
        Print(error);
        NativeState = false;
        StartRoutine(OnNativeFailed());
    });
}

void MaxAdsManager::HideNativeBanner() {
    if (mrec) Net(&SimAdNetworks::max).HideView(mrec);
    NativeState = false;
}

void MaxAdsManager::DestroyNativeBanner() {
    if (mrec) Net(&SimAdNetworks::max).DestroyView(mrec);
    mrec = 0;
    NativeState = false;
}

// Builds the handlers for one full-screen show. Closing and a failed show both call the manager's
// LoadAd. The callback receives true when the reward is earned and false when the ad fails to
// show; closing alone does not call it, so a caller must not count on an answer after each show.
SimFullScreenEvents MaxAdsManager::Events(SimAdFormat f, std::function<void(bool)> callback) {
    engine::Ref<MaxAdsManager> self(this);
    SimFullScreenEvents e;
    e.opened = [self] {
        if (!self) return;
        if (GoogleAdsManager* g = GoogleAdsManager::GetInstance()) g->CanShowAppOpen = false;
    };
    e.closed = [self, this] {
        if (self) Manager().LoadAd();
    };
    e.failedToShow = [self, this, callback](const std::string& msg) {
        if (!self) return;
        Print(msg);
        Manager().LoadAd();
        if (callback) callback(false);
    };
    if (f == SimAdFormat::Rewarded)
        e.rewarded = [self, callback](double) {
            if (!self) return;
            if (callback) callback(true);
            engine::Log::Info("here");
        };
    return e;
}

void MaxAdsManager::LoadInterstitial() {
    GetIds();
    if (adUnitId.empty()) return;
    engine::Ref<MaxAdsManager> self(this);
    Net(&SimAdNetworks::max).Load(SimAdFormat::Interstitial, adUnitId, [self, this](bool ok, const std::string& e) {
        if (self) Print(ok ? "Loaded Inter" : e);
    });
}

// Tests the id copied by the last GetIds without refreshing it, which is why ShowInterstitialAd
// calls GetIds first. Readiness is asked by format, not by id.
bool MaxAdsManager::isInterstitialLoaded() {
    return !adUnitId.empty() && Net(&SimAdNetworks::max).IsReady(SimAdFormat::Interstitial);
}

bool MaxAdsManager::ShowInterstitialAd() {
    GetIds();
    if (adUnitId.empty() || !isInterstitialLoaded()) return false;
    return Net(&SimAdNetworks::max).Show(SimAdFormat::Interstitial, Events(SimAdFormat::Interstitial));
}

void MaxAdsManager::LoadRewardedAd() {
    GetIds();
    if (RewardedadUnitId.empty()) return;
    engine::Ref<MaxAdsManager> self(this);
    Net(&SimAdNetworks::max).Load(SimAdFormat::Rewarded, RewardedadUnitId, [self, this](bool ok, const std::string& e) {
        if (self) Print(ok ? "Loaded Rewarded" : e);
    });
}

bool MaxAdsManager::isRewardedLoaded() {
    return !RewardedadUnitId.empty() && Net(&SimAdNetworks::max).IsReady(SimAdFormat::Rewarded);
}

bool MaxAdsManager::ShowRewardedAd(std::function<void(bool)> callback) {
    GetIds();
    // The copy must be made before the callback is moved into Events below. It is stored even when
    // no ad is ready; the method then returns false and does not call it.
    rewardCallback = callback;
    if (RewardedadUnitId.empty() || !isRewardedLoaded()) return false;
    return Net(&SimAdNetworks::max).Show(SimAdFormat::Rewarded, Events(SimAdFormat::Rewarded, std::move(callback)));
}

void MaxAdsManager::LoadAppOpenAd() {
    GetIds();
    // Unlike the interstitial and rewarded loads, this one also does nothing while an ad of its
    // format is ready or loading, so repeated calls do not stack up requests.
    if (AppOpenAdUnitId.empty() || IsAppOpenAdAvailable() || Net(&SimAdNetworks::max).IsLoading(SimAdFormat::AppOpen))
        return;
    engine::Ref<MaxAdsManager> self(this);
    Net(&SimAdNetworks::max).Load(SimAdFormat::AppOpen, AppOpenAdUnitId, [self, this](bool ok, const std::string& e) {
        if (self) Print(ok ? "Loaded AppOpen" : e);
    });
}

bool MaxAdsManager::IsAppOpenAdAvailable() {
    return !AppOpenAdUnitId.empty() && Net(&SimAdNetworks::max).IsReady(SimAdFormat::AppOpen);
}

bool MaxAdsManager::ShowAppOpenAd() {
    GetIds();
    if (GoogleAdsManager* g = GoogleAdsManager::GetInstance()) g->CanShowAppOpen = false;
    if (AppOpenAdUnitId.empty() || !IsAppOpenAdAvailable()) return false;
    return Net(&SimAdNetworks::max).Show(SimAdFormat::AppOpen, Events(SimAdFormat::AppOpen));
}

void MaxAdsManager::AppOpenState(bool status) {
    if (GoogleAdsManager* g = GoogleAdsManager::GetInstance()) g->CanShowAppOpen = status;
}

engine::Routine MaxAdsManager::OnBannerFailed() {
    co_await engine::WaitRealtime(0.1);
    // HideBanner comes before NextBannerAfterFailure because it clears ShowingBanner, and a
    // ShowBanner call made while that flag is set returns at once.
    HideBanner();
    NextBannerAfterFailure(u'M', true);
}

engine::Routine MaxAdsManager::OnNativeFailed() {
    co_await engine::WaitRealtime(0.1);
    HideNativeBanner();
    DestroyNativeBanner();
    NextNativeAfterFailure(u'A');
}

// ---- LevelPlay ----

void LevelPlayAdsManager::Bind(engine::Binder<LevelPlayAdsManager>& b) {
    b.Field("ShowDebug", &LevelPlayAdsManager::ShowDebug);
    b.Method("Init", &LevelPlayAdsManager::Init);
    b.Method("ShowBanner", &LevelPlayAdsManager::ShowBanner);
    b.Method("HideBanner", &LevelPlayAdsManager::HideBanner);
    b.Method("OpenTestSuite", &LevelPlayAdsManager::OpenTestSuite);
}

void LevelPlayAdsManager::Awake() {
    engine::ClaimSingletonIfEmpty(Instance, this);
    if (Instance.get() != this) return;
    engine::Ref<LevelPlayAdsManager> self(this);
    // No hook for refreshing ids is needed here: this adapter keeps no copies of them and reads
    // LevelPlayKey at each load.
    AdsNetworkHooks::Of(world()).HideLevelPlayBanner = [self] { if (self) self->HideBanner(); };
}

void LevelPlayAdsManager::OnDestroy() {
    // Load answers that arrive after this test the flag and do nothing. The hook is removed only
    // by the instance that registered it.
    subscribed = false;
    if (Instance.get() == this) AdsNetworkHooks::Of(world()).HideLevelPlayBanner = nullptr;
}

void LevelPlayAdsManager::Init() {
    if (isinitialized) return;
    SimNetwork& net = Net(&SimAdNetworks::levelPlay);
    net.metadata.push_back("is_test_suite=enable");
    net.metadata.push_back("pause_game_during_ads=true");
    net.metadata.push_back("manual_rewarded_load=true");
    engine::Ref<LevelPlayAdsManager> self(this);
    // isinitialized is set by the answer and not by the call, so it turns true once the network
    // reports back.
    net.Initialize([self, this](std::vector<SimAdapterStatus>) {
        if (!self) return;
        isinitialized = true;
        Print("LevelPlay initialisation complete");
    });
}

void LevelPlayAdsManager::ShowBanner() {
    AdsManager& m = Manager();
    if (!CanShowBanner() || m.ShowingBanner) return;
    if (!Keyed()) {
        m.ShowingBanner = false;
        StartRoutine(OnBannerFailed());
        return;
    }
    HideBanner();
    if (IsCorner(m.Position)) {
        StartRoutine(OnBannerFailed());  // this network places banners only at the top or bottom
        return;
    }
    LoadBanner();
}

void LevelPlayAdsManager::LoadBanner() {
    AdsManager& m = Manager();
    // With banner type None nothing is created and no failure routine starts, so no other network
    // is tried from here.
    if (m.Banner == AdsManager::BannerType::None) return;
    int w = engine::Screen::width(), h = LargeHeight();
    if (m.Banner == AdsManager::BannerType::SmallBanner) std::tie(w, h) = SmallSize();
    SimNetwork& net = Net(&SimAdNetworks::levelPlay);
    // Bottom gives 2 and every other position 1. ShowBanner has already turned corners away, so
    // they do not reach this line through it.
    banner = net.CreateView(SimAdFormat::Banner, w, h, m.Position == AdsManager::BannerPosition::Bottom ? 2 : 1);
    engine::Ref<LevelPlayAdsManager> self(this);
    int view = banner;
    net.LoadView(view, [self, this, view](bool ok, const std::string& error) {
        if (!self || banner != view || !subscribed) return;
        AdsManager& mm = Manager();
        if (ok) {
            Print("Banner loaded");
            mm.ShowingBanner = true;
            mm.ResetBannerTime();
            if (GoogleAdsManager* g = GoogleAdsManager::GetInstance()) g->HideBanner();
            if (MaxAdsManager* x = MaxAdsManager::GetInstance()) x->HideBanner();
            HideInHouse(AdType::Banner);
            return;
        }
        Print("Banner load failed: " + error);
        mm.ShowingBanner = false;
        StartRoutine(OnBannerFailed());
    });
}

void LevelPlayAdsManager::HideBanner() {
    if (banner) Net(&SimAdNetworks::levelPlay).DestroyView(banner);
    banner = 0;
    if (AdsManager* m = AdsManager::GetInstance()) m->ShowingBanner = false;
}

void LevelPlayAdsManager::LoadInterstitial() {
    if (!Keyed()) return;
    engine::Ref<LevelPlayAdsManager> self(this);
    Net(&SimAdNetworks::levelPlay).Load(SimAdFormat::Interstitial, Ids().LevelPlayKey, [self, this](bool ok, const std::string& e) {
        if (self && subscribed) Print(ok ? "Interstitial ready" : "Interstitial load failed: " + e);
    });
}

bool LevelPlayAdsManager::isInterstitialLoaded() {
    return Keyed() && Net(&SimAdNetworks::levelPlay).IsReady(SimAdFormat::Interstitial);
}

bool LevelPlayAdsManager::ShowInterstitialAd() {
    if (!isInterstitialLoaded()) return false;
    engine::Ref<LevelPlayAdsManager> self(this);
    SimFullScreenEvents e;
    e.opened = [self, this] { if (self) Print("Interstitial opened"); };
    e.closed = [self, this] { if (self) Manager().LoadAd(); };
    e.failedToShow = [self, this](const std::string& msg) {
        if (!self) return;
        Print("Interstitial show failed: " + msg);
        Manager().LoadAd();
    };
    return Net(&SimAdNetworks::levelPlay).Show(SimAdFormat::Interstitial, std::move(e));
}

void LevelPlayAdsManager::LoadRewarded() {
    if (!Keyed()) return;
    engine::Ref<LevelPlayAdsManager> self(this);
    Net(&SimAdNetworks::levelPlay).Load(SimAdFormat::Rewarded, Ids().LevelPlayKey, [self, this](bool ok, const std::string&) {
        if (self && subscribed) Print(ok ? "Rewarded video available: test creative" : "Rewarded video unavailable");
    });
}

bool LevelPlayAdsManager::isRewardedLoaded() {
    return Keyed() && Net(&SimAdNetworks::levelPlay).IsReady(SimAdFormat::Rewarded);
}

bool LevelPlayAdsManager::ShowRewardedAd(std::function<void(bool)> callback) {
    // Returning false here means the callback was neither stored nor called, so the caller has to
    // handle that case itself.
    if (!isRewardedLoaded()) return false;
    engine::Ref<LevelPlayAdsManager> self(this);
    SimFullScreenEvents e;
    // The handlers hold copies of the callback, so the original can still be moved into
    // rewardCallback after Show has accepted them.
    e.rewarded = [self, callback](double) {
        if (self && callback) callback(true);
    };
    e.failedToShow = [self, this, callback](const std::string&) {
        if (!self) return;
        Manager().LoadAd();
        if (callback) callback(false);
    };
    e.closed = [self, this] { if (self) Manager().LoadAd(); };
    if (!Net(&SimAdNetworks::levelPlay).Show(SimAdFormat::Rewarded, std::move(e))) return false;
    rewardCallback = std::move(callback);  // stored only when it shows
    return true;
}

void LevelPlayAdsManager::AppOpenState(bool status) {
    if (GoogleAdsManager* g = GoogleAdsManager::GetInstance()) g->CanShowAppOpen = status;
}

engine::Routine LevelPlayAdsManager::OnBannerFailed() {
    co_await engine::WaitRealtime(0.1);
    HideBanner();
    NextBannerAfterFailure(u'I', true);
}
