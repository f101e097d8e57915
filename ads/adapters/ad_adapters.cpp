#include "ads/adapters/ad_adapters.h"

#include <chrono>
#include <stdexcept>

#include "ads/config/ads_config_loader.h"
#include "ads/config/ads_network_hooks.h"
#include "engine/core/log.h"

// ---- shared ----

AdsConfigAndroid& AdsConfigOf(engine::World& w) {
    if (AdsConfigLoader* l = AdsConfigLoader::GetInstance())
        if (l->adsConfigAndroid) return *l->adsConfigAndroid;
    return w.State<AdsConfigAndroid>();
}

void AdNetworkAdapter::Start() { TakeReferences(); }

void AdNetworkAdapter::TakeReferences() {
    ads = &AdsConfigOf(world());
    adsManager = AdsManager::GetInstance();
    inHouseAdsController = InHouseAdsController::GetInstance();
    tarnAnalytics = TarnAnalytics::GetInstance();
    nativeAdsManager = NativeAdsManager::GetInstance();
}

AdsConfigAndroid& AdNetworkAdapter::Ids() { return ads ? *ads : AdsConfigOf(world()); }

AdsManager& AdNetworkAdapter::Manager() {
    if (!adsManager) adsManager = AdsManager::GetInstance();
    if (!adsManager) throw std::runtime_error("there is no ads orchestrator");
    return *adsManager;
}

bool AdNetworkAdapter::CanShowBanner() {
    NativeAdsManager* n = nativeAdsManager ? nativeAdsManager : NativeAdsManager::GetInstance();
    return !n || n->CanShowBanner;
}

bool AdNetworkAdapter::CanShowNative() {
    NativeAdsManager* n = nativeAdsManager ? nativeAdsManager : NativeAdsManager::GetInstance();
    return !n || n->CanShowNative;
}

void AdNetworkAdapter::HideInHouse(AdType t) {
    if (InHouseAdsController* c = inHouseAdsController ? inHouseAdsController : InHouseAdsController::GetInstance())
        c->HideInHouseAD(t);
}

void AdNetworkAdapter::ShowInHouse(AdType t) {
    if (InHouseAdsController* c = inHouseAdsController ? inHouseAdsController : InHouseAdsController::GetInstance())
        c->ShowInHouseAD(t);
}

void AdNetworkAdapter::LogEvent(const std::string& e) {
    if (TarnAnalytics* a = tarnAnalytics ? tarnAnalytics : TarnAnalytics::GetInstance()) a->LogEvent(e);
}

void AdNetworkAdapter::Say(bool debug, const std::string& text) {
    if (debug) engine::Log::Info(text);
}

std::pair<int, int> AdNetworkAdapter::SmallSize() {
    return DeviceTypeChecker::GetDeviceType() == ENUM_Device_Type::Phone ? std::pair{320, 50} : std::pair{468, 90};
}


// ---- AdMob ----

void GoogleAdsManager::Bind(engine::Binder<GoogleAdsManager>& b) {
    b.Field("DebugMode", &GoogleAdsManager::DebugMode);
    b.Field("CanShowAppOpen", &GoogleAdsManager::CanShowAppOpen);
    b.Method("InitializeAdmob", &GoogleAdsManager::InitializeAdmob);
    b.Method("ShowBanner", &GoogleAdsManager::ShowBanner);
    b.Method("HideBanner", &GoogleAdsManager::HideBanner);
    b.Method("DestroyBanner", &GoogleAdsManager::DestroyBanner);
    b.Method("ShowNativeBanner", &GoogleAdsManager::ShowNativeBanner);
    b.Method("HideNativeBanner", &GoogleAdsManager::HideNativeBanner);
    b.Method("DestroyNativeBanner", &GoogleAdsManager::DestroyNativeBanner);
    b.Method("ShowInterstitialAd", &GoogleAdsManager::ShowInterstitialAd);
    b.Method("ShowAppOpenAd", &GoogleAdsManager::ShowAppOpenAd);
    b.Method("OpenTestSuite", &GoogleAdsManager::OpenTestSuite);
}

void GoogleAdsManager::Awake() {
    engine::ClaimSingletonIfEmpty(Instance, this);
    if (Instance.get() != this) return;
    AdsNetworkHooks& h = AdsNetworkHooks::Of(world());
    engine::Ref<GoogleAdsManager> self(this);
    h.HideAdmobBanner = [self] { if (self) self->HideBanner(); };
    h.HideAdmobNative = [self] { if (self) self->HideNativeBanner(); };
}

void GoogleAdsManager::OnDestroy() {
    if (Instance.get() != this) return;
    AdsNetworkHooks& h = AdsNetworkHooks::Of(world());
    h.HideAdmobBanner = nullptr;
    h.HideAdmobNative = nullptr;
}

double GoogleAdsManager::Now() const {
    if (clock) return clock();
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}


void GoogleAdsManager::OnApplicationPause(bool paused) { Net(&SimAdNetworks::admob).SendAppState(!paused); }

void GoogleAdsManager::InitializeAdmob() {
    if (isinitialized) return;
    SimNetwork& net = Net(&SimAdNetworks::admob);
    net.metadata.push_back("test_devices=SIMULATOR");
    // The network answers on one of its own threads: from there only the main-thread inbox and
    // a handler made here are touched (both shared pointers), never this component.
    auto inbox = engine::MainThreadQueue::Of(world()).inbox();
    engine::Ref<GoogleAdsManager> self(this);
    auto completed = std::make_shared<std::function<void(const std::vector<SimAdapterStatus>&)>>(
        [self, this, inbox](const std::vector<SimAdapterStatus>& statuses) {
            if (!self) return;
            Print("Initialization complete.");
            for (const SimAdapterStatus& s : statuses)
                Print("Adapter: " + s.name + (s.ready ? " is initialized." : " not ready."));
            isinitialized = true;
            auto load = std::make_shared<std::function<void()>>([self, this] {
                if (self) LoadAppOpenAd();
            });
            Post(inbox, [load] { (*load)(); });  // the next frame
        });
    net.Initialize([inbox, completed](std::vector<SimAdapterStatus> statuses) {
        Post(inbox, [completed, statuses] { (*completed)(statuses); });
    });
    InitializeAppOpen();
}

void GoogleAdsManager::InitializeAppOpen() {
    auto inbox = engine::MainThreadQueue::Of(world()).inbox();
    engine::Ref<GoogleAdsManager> self(this);
    auto changed = std::make_shared<std::function<void(bool)>>([self, this](bool foreground) {
        if (!self) return;
        Print(std::string("App State is ") + (foreground ? "Foreground" : "Background"));
        if (foreground && CanShowAppOpen) Manager().ShowAppOpenAd();
    });
    Net(&SimAdNetworks::admob).SetAppStateListener([inbox, changed](bool foreground) {
        Post(inbox, [changed, foreground] { (*changed)(foreground); });
    });
}

int GoogleAdsManager::GetBannerPos() const {
    using P = AdsManager::BannerPosition;
    AdsManager* m = adsManager ? adsManager : AdsManager::GetInstance();
    switch (m ? m->Position : P::Top) {
        case P::Top: return 0;
        case P::TopLeft: return 2;
        case P::TopRight: return 3;
        case P::Bottom: return 1;
        case P::BottomLeft: return 4;
        case P::BottomRight: return 5;
    }
    return 0;
}

int GoogleAdsManager::GetNativeBannerPos() const {
    using P = AdsManager::NativeBannerPosition;
    AdsManager* m = adsManager ? adsManager : AdsManager::GetInstance();
    switch (m ? m->NativePosition : P::BottomLeft) {
        case P::Top: return 0;
        case P::TopLeft: return 2;
        case P::TopRight: return 3;
        case P::Bottom: return 1;
        case P::BottomLeft: return 4;
        case P::BottomRight: return 5;
        case P::Center: return 6;
        case P::CenterLeft: return 4;
        case P::CenterRight: return 5;
    }
    return 4;
}

void GoogleAdsManager::ShowBanner() {
    if (Manager().BannerBehaviourOnHide == AdsManager::BannerBehavior::HideBanner && bannerView &&
        Net(&SimAdNetworks::admob).ViewExists(bannerView))
        Net(&SimAdNetworks::admob).ShowView(bannerView);
    else
        RequestBanner();
    HideInHouse(AdType::Banner);
}

void GoogleAdsManager::MakeBanner(int width, int height, bool second) {
    SimNetwork& net = Net(&SimAdNetworks::admob);
    bannerView = net.CreateView(SimAdFormat::Banner, width, height, GetBannerPos());
    engine::Ref<GoogleAdsManager> self(this);
    int view = bannerView;
    net.LoadView(view, [self, this, second, view](bool ok, const std::string& error) {
        if (!self || bannerView != view) return;
        if (ok) {
            Print("Banner ad loaded.");
            HideInHouse(AdType::Banner);
            if (MaxAdsManager* m = MaxAdsManager::GetInstance()) m->HideBanner();
            if (LevelPlayAdsManager* l = LevelPlayAdsManager::GetInstance()) l->HideBanner();
            Manager().ShowingBanner = true;
            Manager().ResetBannerTime();
            return;
        }
        Print("Banner ad failed to load with error: " + error);
        Manager().ShowingBanner = false;
        if (second)
            StartRoutine(OnBannerFailed());
        else
            RequestSecondBanner();
    });
}

void GoogleAdsManager::RequestBanner() {
    AdsManager& m = Manager();
    if (!CanShowBanner() || m.ShowingBanner) return;
    if (Ids().BannerID.empty()) {
        m.ShowingBanner = false;
        StartRoutine(OnBannerFailed());
        return;
    }
    DestroyBanner();
    switch (m.Banner) {
        case AdsManager::BannerType::None: return;
        case AdsManager::BannerType::LargeBanner: MakeBanner(engine::Screen::width(), LargeHeight(), false); break;
        case AdsManager::BannerType::SmallBanner: {
            auto [w, h] = SmallSize();
            MakeBanner(w, h, false);
            break;
        }
    }
}

void GoogleAdsManager::RequestSecondBanner() {
    AdsManager& m = Manager();
    if (!CanShowBanner() || m.ShowingBanner) return;
    if (Ids().BannerID.empty()) {
        m.ShowingBanner = false;
        StartRoutine(OnBannerFailed());
        return;
    }
    DestroyBanner();
    if (m.Banner == AdsManager::BannerType::None) return;
    auto [w, h] = SmallSize();
    MakeBanner(w, h, true);
}

void GoogleAdsManager::HideBanner() {
    if (bannerView) Net(&SimAdNetworks::admob).HideView(bannerView);
    HideInHouse(AdType::Banner);
    if (AdsManager* m = AdsManager::GetInstance()) m->ShowingBanner = false;
}

void GoogleAdsManager::DestroyBanner() {
    if (bannerView) Net(&SimAdNetworks::admob).DestroyView(bannerView);
    bannerView = 0;
    HideInHouse(AdType::Banner);
    if (AdsManager* m = AdsManager::GetInstance()) m->ShowingBanner = false;
}

void GoogleAdsManager::ShowNativeBanner() {
    if (Manager().NativeBehaviourOnHide == AdsManager::NativeBehavior::HideNative && nativeBanner &&
        Net(&SimAdNetworks::admob).ViewExists(nativeBanner))
        Net(&SimAdNetworks::admob).ShowView(nativeBanner);
    else
        RequestNativeBanner();
    HideInHouse(AdType::Native);
}

void GoogleAdsManager::RequestNativeBanner() {
    if (!CanShowNative()) return;
    if (Ids().NativeBanner.empty()) {
        StartRoutine(OnNativeFailed());
        return;
    }
    DestroyNativeBanner();
    bool phone = DeviceTypeChecker::GetDeviceType() == ENUM_Device_Type::Phone;
    SimNetwork& net = Net(&SimAdNetworks::admob);
    nativeBanner = net.CreateView(SimAdFormat::MediumRectangle, phone ? 300 : 400, phone ? 250 : 400,
                                  GetNativeBannerPos());
    engine::Ref<GoogleAdsManager> self(this);
    int view = nativeBanner;
    net.LoadView(view, [self, this, view](bool ok, const std::string& error) {
        if (!self || nativeBanner != view) return;
        if (ok) {
            Print("Banner ad loaded.");
            if (MaxAdsManager* m = MaxAdsManager::GetInstance()) m->HideNativeBanner();
            HideInHouse(AdType::Native);
            return;
        }
        Print("Banner ad failed to load with error: " + error);
        StartRoutine(OnNativeFailed());
    });
}

void GoogleAdsManager::HideNativeBanner() {
    if (nativeBanner) Net(&SimAdNetworks::admob).HideView(nativeBanner);
    HideInHouse(AdType::Native);
}

void GoogleAdsManager::DestroyNativeBanner() {
    if (nativeBanner) Net(&SimAdNetworks::admob).DestroyView(nativeBanner);
    nativeBanner = 0;
    HideInHouse(AdType::Native);
}

engine::Routine GoogleAdsManager::OnBannerFailed() {
    co_await engine::WaitRealtime(0.1);
    HideBanner();
    DestroyBanner();
    AdsManager& m = Manager();
    if (m.currentbanner > 2) {
        m.currentbanner = 0;
        if (CanShowBanner()) {
            ShowInHouse(AdType::Banner);
            m.ShowingBanner = false;
        }
        LogEvent("Banner_Failed");
        co_return;
    }
    m.UpdateList();
    switch (AdsManager::LetterAt(m.bannerOrder, m.currentbanner)) {
        case u'M':
            if (MaxAdsManager* x = MaxAdsManager::GetInstance()) x->ShowBanner();
            break;
        case u'I':
            if (LevelPlayAdsManager* x = LevelPlayAdsManager::GetInstance()) x->ShowBanner();
            break;
        default: co_return;  // itself or no network: the chain ends here
    }
    ++m.currentbanner;
}

engine::Routine GoogleAdsManager::OnNativeFailed() {
    co_await engine::WaitRealtime(0.1);
    HideNativeBanner();
    DestroyNativeBanner();
    AdsManager& m = Manager();
    if (m.currentnative > 1) {
        m.currentnative = 0;
        if (CanShowNative()) ShowInHouse(AdType::Native);
        LogEvent("N_Banner_Failed");
        co_return;
    }
    m.UpdateList();
    if (AdsManager::LetterAt(m.nativeOrder, m.currentnative) == u'M')
        if (MaxAdsManager* x = MaxAdsManager::GetInstance()) x->ShowNativeBanner();
    ++m.currentnative;
}

void GoogleAdsManager::LoadInterstitialAd() {
    SimNetwork& net = Net(&SimAdNetworks::admob);
    if (Ids().InterstitialID.empty()) {
        interstitialAd = false;
        net.Forget(SimAdFormat::Interstitial);
        return;
    }
    interstitialAd = false;
    engine::Ref<GoogleAdsManager> self(this);
    net.Load(SimAdFormat::Interstitial, Ids().InterstitialID, [self, this](bool ok, const std::string& error) {
        if (!self) return;
        if (!ok) {
            Print(error.empty() ? "Interstitial ad failed to load." : "Interstitial ad failed to load with error: " + error);
            return;
        }
        Print("Interstitial ad loaded.");
        interstitialAd = true;
    });
}

bool GoogleAdsManager::isInterstitialLoaded() const {
    return interstitialAd && SimAdNetworks::Of(const_cast<GoogleAdsManager*>(this)->world()).admob.IsReady(SimAdFormat::Interstitial);
}

void GoogleAdsManager::ShowInterstitialAd() {
    if (!isInterstitialLoaded()) return;
    engine::Ref<GoogleAdsManager> self(this);
    SimFullScreenEvents e;
    e.opened = [self, this] {
        if (!self) return;
        Print("Interstitial ad opening.");
        CanShowAppOpen = false;
    };
    e.closed = [self, this] {
        if (!self) return;
        Print("Interstitial ad closed.");
        Manager().LoadAd();
    };
    e.impression = [self, this] { if (self) Print("Interstitial ad recorded an impression."); };
    e.clicked = [self, this] { if (self) Print("Interstitial ad recorded a click."); };
    e.failedToShow = [self, this](const std::string& msg) {
        if (!self) return;
        Print("Interstitial ad failed to show with error: " + msg);
        Manager().LoadAd();
    };
    e.paid = [self, this](const std::string& currency, long long value) {
        if (self) Print("Interstitial ad received a paid event. (currency: " + currency + ", value: " + std::to_string(value));
    };
    // Held until the network takes it: it refuses while another full-screen ad is up.
    if (Net(&SimAdNetworks::admob).Show(SimAdFormat::Interstitial, std::move(e))) interstitialAd = false;
}

void GoogleAdsManager::LoadRewardedAd() {
    SimNetwork& net = Net(&SimAdNetworks::admob);
    if (Ids().RewardedID.empty()) {
        rewardedAd = false;
        RewardedLoaded = false;
        net.Forget(SimAdFormat::Rewarded);
        return;
    }
    rewardedAd = false;
    engine::Ref<GoogleAdsManager> self(this);
    net.Load(SimAdFormat::Rewarded, Ids().RewardedID, [self, this](bool ok, const std::string& error) {
        if (!self) return;
        if (!ok) {
            Print(error.empty() ? "Rewarded ad failed to load." : "Rewarded ad failed to load with error: " + error);
            RewardedLoaded = false;
            return;
        }
        Print("Rewarded ad loaded.");
        rewardedAd = true;
        RewardedLoaded = true;
    });
}

void GoogleAdsManager::ShowRewardedAd(std::function<void(bool)> callback) {
    rewardCallback = std::move(callback);
    if (!rewardedAd || !RewardedLoaded) {
        if (rewardCallback) rewardCallback(false);
        return;
    }
    engine::Ref<GoogleAdsManager> self(this);
    SimFullScreenEvents e;
    e.opened = [self, this] {
        if (!self) return;
        Print("Rewarded ad opening.");
        RewardedLoaded = false;
        CanShowAppOpen = false;
    };
    e.closed = [self, this] {
        if (!self) return;
        Print("Rewarded ad closed.");
        RewardedLoaded = false;
        Manager().LoadAd();
    };
    e.impression = [self, this] { if (self) Print("Rewarded ad recorded an impression."); };
    e.clicked = [self, this] { if (self) Print("Rewarded ad recorded a click."); };
    e.failedToShow = [self, this](const std::string& msg) {
        if (!self) return;
        Print("Rewarded ad failed to show with error: " + msg);
        RewardedLoaded = false;
        if (rewardCallback) rewardCallback(false);
        Manager().LoadAd();
    };
    e.rewarded = [self, this](double amount) {
        if (!self) return;
        if (rewardCallback) rewardCallback(true);
        Print("Rewarded ad granted a reward: " + std::to_string(amount));
    };
    e.paid = [self, this](const std::string& currency, long long value) {
        if (self) Print("Rewarded ad received a paid event. (currency: " + currency + ", value: " + std::to_string(value));
    };
    // Held until the network takes it: it refuses while another full-screen ad is up.
    if (Net(&SimAdNetworks::admob).Show(SimAdFormat::Rewarded, std::move(e))) rewardedAd = false;
}

void GoogleAdsManager::LoadRewardedInterstitialAd() {
    SimNetwork& net = Net(&SimAdNetworks::admob);
    if (Ids().RewardedInterstitial.empty()) {
        rewardedInterstitialAd = false;
        RewardedInterstitialLoaded = false;
        net.Forget(SimAdFormat::RewardedInterstitial);
        return;
    }
    rewardedInterstitialAd = false;
    engine::Ref<GoogleAdsManager> self(this);
    net.Load(SimAdFormat::RewardedInterstitial, Ids().RewardedInterstitial,
             [self, this](bool ok, const std::string& error) {
                 if (!self) return;
                 if (!ok) {
                     Print(error.empty() ? "Rewarded intersitial ad failed to load."
                                         : "Rewarded intersitial ad failed to load with error: " + error);
                     RewardedInterstitialLoaded = false;
                     return;
                 }
                 Print("Rewarded interstitial ad loaded.");
                 rewardedInterstitialAd = true;
                 RewardedInterstitialLoaded = true;
             });
}

void GoogleAdsManager::ShowRewardedInterstitialAd(std::function<void(bool)> callback) {
    rewardCallback = std::move(callback);
    if (!rewardedInterstitialAd || !RewardedInterstitialLoaded) {
        Print("Rewarded Interstitial ad is not ready yet.");
        if (rewardCallback) rewardCallback(false);
        return;
    }
    engine::Ref<GoogleAdsManager> self(this);
    SimFullScreenEvents e;
    e.opened = [self, this] {
        if (!self) return;
        Print("Rewarded intersitial ad opening.");
        RewardedInterstitialLoaded = false;
        CanShowAppOpen = false;
    };
    e.closed = [self, this] {
        if (!self) return;
        Print("Rewarded intersitial ad closed.");
        RewardedInterstitialLoaded = false;
        Manager().LoadAd();
    };
    e.impression = [self, this] { if (self) Print("Rewarded intersitial ad recorded an impression."); };
    e.clicked = [self, this] { if (self) Print("Rewarded intersitial ad recorded a click."); };
    e.failedToShow = [self, this](const std::string& msg) {
        if (!self) return;
        Print("Rewarded intersitial ad failed to show with error: " + msg);
        RewardedInterstitialLoaded = false;
        if (rewardCallback) rewardCallback(false);
        Manager().LoadAd();
    };
    e.rewarded = [self, this](double amount) {
        if (!self) return;
        if (rewardCallback) rewardCallback(true);
        Print("Rewarded interstitial granded a reward: " + std::to_string(amount));
    };
    e.paid = [self, this](const std::string& currency, long long value) {
        if (self)
            Print("Rewarded intersitial ad received a paid event. (currency: " + currency + ", value: " +
                  std::to_string(value));
    };
    // Held until the network takes it: it refuses while another full-screen ad is up.
    if (Net(&SimAdNetworks::admob).Show(SimAdFormat::RewardedInterstitial, std::move(e))) rewardedInterstitialAd = false;
}

void GoogleAdsManager::LoadAppOpenAd() {
    Print("Requesting App Open ad.");
    if (IsAppOpenAdAvailable()) return;
    DestroyAppOpenAd();
    if (Ids().AppOpenID.empty()) return;
    engine::Ref<GoogleAdsManager> self(this);
    Net(&SimAdNetworks::admob).Load(SimAdFormat::AppOpen, Ids().AppOpenID, [self, this](bool ok, const std::string& error) {
        if (!self) return;
        if (!ok) {
            Print(error.empty() ? "App open ad failed to load." : "App open ad failed to load with error: " + error);
            return;
        }
        Print("App Open ad loaded. Please background the app and return.");
        appOpenAd = true;
        appOpenExpireTime = Now() + APPOPEN_TIMEOUT;
    });
}

bool GoogleAdsManager::IsAppOpenAdAvailable() const {
    return appOpenAd &&
           SimAdNetworks::Of(const_cast<GoogleAdsManager*>(this)->world()).admob.IsReady(SimAdFormat::AppOpen) &&
           Now() < appOpenExpireTime;
}

void GoogleAdsManager::ShowAppOpenAd() {
    CanShowAppOpen = false;
    if (!IsAppOpenAdAvailable()) return;
    engine::Ref<GoogleAdsManager> self(this);
    SimFullScreenEvents e;
    e.opened = [self, this] {
        if (!self) return;
        Print("App open ad opened.");
        CanShowAppOpen = false;
        HideBanner();
        if (LevelPlayAdsManager* l = LevelPlayAdsManager::GetInstance()) l->HideBanner();
        if (MaxAdsManager* m = MaxAdsManager::GetInstance()) m->HideBanner();
    };
    e.closed = [self, this] {
        if (!self) return;
        Print("App open ad closed.");
        Manager().LoadAd();
        Manager().ShowBanner();
    };
    e.impression = [self, this] { if (self) Print("App open ad recorded an impression."); };
    e.clicked = [self, this] { if (self) Print("App open ad recorded a click."); };
    e.failedToShow = [self, this](const std::string& msg) {
        if (!self) return;
        Print("App open ad failed to show with error: " + msg);
        Manager().LoadAd();
    };
    e.paid = [self, this](const std::string& currency, long long value) {
        if (self) Print("App open ad received a paid event. (currency: " + currency + ", value: " + std::to_string(value));
    };
    // Held until the network takes it: it refuses while another full-screen ad is up.
    if (Net(&SimAdNetworks::admob).Show(SimAdFormat::AppOpen, std::move(e))) appOpenAd = false;
}

void GoogleAdsManager::DestroyAppOpenAd() {
    appOpenAd = false;
    Net(&SimAdNetworks::admob).Forget(SimAdFormat::AppOpen);
}
