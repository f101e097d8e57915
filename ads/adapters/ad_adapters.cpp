/*
 * Carries banner, medium-rectangle and full-screen ad requests to the AdMob network and turns its
 * answers into shared orchestrator state, on top of fallback logic common to the network adapters.
 * A banner request creates a view and loads it: success hides the other networks' banners and
 * raises ShowingBanner, failure ends in a short routine that passes the turn on. Full-screen ads
 * are loaded ahead into flags, shown through a common set of event handlers, and loaded again
 * through the orchestrator's LoadAd after a close or a failed show. Callbacks hold a Ref that they
 * test before touching the component.
 */
#include "ads/adapters/ad_adapters.h"

#include <chrono>
#include <stdexcept>

#include "ads/config/ads_config_loader.h"
#include "ads/config/ads_network_hooks.h"
#include "engine/core/log.h"

// ---- shared ----

AdsConfigAndroid& AdsConfigOf(engine::World& w) {
    // A loader that exists but has no Android record yet falls through to the world's copy, so the
    // caller gets a usable reference either way.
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

// Works before Start has run: with no cached record it looks one up for this call and leaves `ads`
// as it was.
AdsConfigAndroid& AdNetworkAdapter::Ids() { return ads ? *ads : AdsConfigOf(world()); }

// Retries the lookup while the cached pointer is null, so an orchestrator created after Start is
// still found. Code that must survive without one asks AdsManager::GetInstance itself and tests
// for null instead of calling this.
AdsManager& AdNetworkAdapter::Manager() {
    if (!adsManager) adsManager = AdsManager::GetInstance();
    if (!adsManager) throw std::runtime_error("there is no ads orchestrator");
    return *adsManager;
}

// With no NativeAdsManager at all, banners count as allowed; its flag can only forbid them.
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

// Being const, this looks the orchestrator up without caching it, unlike Manager, and never
// throws: `absent` stands in.
int AdNetworkAdapter::BannerPositionIndex(AdsManager::BannerPosition absent) const {
    AdsManager* m = adsManager ? adsManager : AdsManager::GetInstance();
    return static_cast<int>(m ? m->Position : absent);
}

int AdNetworkAdapter::NativePositionIndex(AdsManager::NativeBannerPosition absent) const {
    AdsManager* m = adsManager ? adsManager : AdsManager::GetInstance();
    return static_cast<int>(m ? m->NativePosition : absent);
}

void AdNetworkAdapter::NextBannerAfterFailure(char16_t self, bool refreshOrderFirst) {
    AdsManager& m = Manager();
    if (refreshOrderFirst) m.UpdateList();
    if (m.currentbanner > 2) {
        m.currentbanner = 0;
        // Held-off banners suppress the in-house one too, but the failure is logged and the
        // counter reset in both cases.
        if (CanShowBanner()) {
            ShowInHouse(AdType::Banner);
            m.ShowingBanner = false;
        }
        LogEvent("Banner_Failed");
        return;
    }
    if (!refreshOrderFirst) m.UpdateList();
    const char16_t next = AdsManager::LetterAt(m.bannerOrder, m.currentbanner);
    // Asking the same network again would repeat the failure just handled, so the chain stops here
    // and the counter keeps its value.
    if (next == self) return;
    switch (next) {
        case u'A':
            if (GoogleAdsManager* x = GoogleAdsManager::GetInstance()) x->ShowBanner();
            break;
        case u'M':
            if (MaxAdsManager* x = MaxAdsManager::GetInstance()) x->ShowBanner();
            break;
        case u'I':
            if (LevelPlayAdsManager* x = LevelPlayAdsManager::GetInstance()) x->ShowBanner();
            break;
        default: return;
    }
    // The turn is counted even when the chosen network had no instance to ask.
    ++m.currentbanner;
}

// A shorter chain than the banner's: currentnative 0 and 1 are turns, and 2 or more ends the round
// and resets it to 0. If the letter at the current place is not `other`, no network is asked, yet
// the turn still counts.
void AdNetworkAdapter::NextNativeAfterFailure(char16_t other) {
    AdsManager& m = Manager();
    if (m.currentnative > 1) {
        m.currentnative = 0;
        if (CanShowNative()) ShowInHouse(AdType::Native);
        LogEvent("N_Banner_Failed");
        return;
    }
    m.UpdateList();
    if (AdsManager::LetterAt(m.nativeOrder, m.currentnative) == other) {
        if (other == u'A') {
            if (GoogleAdsManager* x = GoogleAdsManager::GetInstance()) x->ShowNativeBanner();
        } else if (other == u'M') {
            if (MaxAdsManager* x = MaxAdsManager::GetInstance()) x->ShowNativeBanner();
        }
    }
    ++m.currentnative;
}

std::pair<int, int> AdNetworkAdapter::SmallSize() { return SmallBannerSize(); }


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
    // A second instance must not replace the hooks of the one that holds the singleton.
    if (Instance.get() != this) return;
    AdsNetworkHooks& h = AdsNetworkHooks::Of(world());
    // The hooks outlive a single call, so they hold a Ref and do nothing once the component is
    // gone.
    engine::Ref<GoogleAdsManager> self(this);
    h.HideAdmobBanner = [self] { if (self) self->HideBanner(); };
    h.HideAdmobNative = [self] { if (self) self->HideNativeBanner(); };
}

void GoogleAdsManager::OnDestroy() {
    // Only the instance that installed the hooks clears them; a duplicate being destroyed leaves
    // the live one's hooks in place.
    if (Instance.get() != this) return;
    AdsNetworkHooks& h = AdsNetworkHooks::Of(world());
    h.HideAdmobBanner = nullptr;
    h.HideAdmobNative = nullptr;
}

// An installed `clock` wins; otherwise this is system time since the epoch, so a change of the
// device's clock also moves the app-open expiry.
double GoogleAdsManager::Now() const {
    if (clock) return clock();
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}


// The network expects true for foreground, the opposite of `paused`.
void GoogleAdsManager::OnApplicationPause(bool paused) { Net(&SimAdNetworks::admob).SendAppState(!paused); }

void GoogleAdsManager::InitializeAdmob() {
    if (isinitialized) return;
    SimNetwork& net = Net(&SimAdNetworks::admob);
    net.metadata.push_back("test_devices=SIMULATOR");
    // The network answers on one of its own threads: from there only the main-thread inbox and
    // a handler made here are touched (both shared pointers), never this component.
    auto inbox = engine::MainThreadQueue::Of(world()).inbox();
    engine::Ref<GoogleAdsManager> self(this);
    // Runs on the main thread, once the inbox delivers it. Keeping it behind a shared pointer lets
    // the network's thread pass it along without copying the Ref inside.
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
    // The app-state listener is installed without waiting for the initialization answer; until an
    // app-open ad is loaded, a foreground report finds none to show here.
    InitializeAppOpen();
}

void GoogleAdsManager::InitializeAppOpen() {
    auto inbox = engine::MainThreadQueue::Of(world()).inbox();
    engine::Ref<GoogleAdsManager> self(this);
    auto changed = std::make_shared<std::function<void(bool)>>([self, this](bool foreground) {
        if (!self) return;
        Print(std::string("App State is ") + (foreground ? "Foreground" : "Background"));
        // The latch is read when the posted call runs, not when the network reports. A full-screen
        // ad lowers it on opening, so coming back from that ad does not bring up another; no
        // method of this class raises it again.
        if (foreground && CanShowAppOpen) Manager().ShowAppOpenAd();
    });
    Net(&SimAdNetworks::admob).SetAppStateListener([inbox, changed](bool foreground) {
        Post(inbox, [changed, foreground] { (*changed)(foreground); });
    });
}

// The table is indexed by the enumeration's numeric value, so its order must follow
// BannerPosition: value 1 gives code 2, value 3 gives code 1, and a value of 6 falls back to 0.
int GoogleAdsManager::GetBannerPos() const {
    static constexpr std::array<int, 6> codes{0, 2, 3, 1, 4, 5};
    return CodeAt(codes, BannerPositionIndex(AdsManager::BannerPosition::Top), 0);
}

// Nine positions share seven codes: values 7 and 8 reuse codes 4 and 5. A value outside the table
// gives 4.
int GoogleAdsManager::GetNativeBannerPos() const {
    static constexpr std::array<int, 9> codes{0, 2, 3, 1, 4, 5, 6, 4, 5};
    return CodeAt(codes, NativePositionIndex(AdsManager::NativeBannerPosition::BottomLeft), 4);
}

// A hidden view is shown again only if the orchestrator hides rather than destroys and the network
// still knows the view; otherwise a new request is made.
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
    // The answer is matched against the view it was asked for. If view 4 has been destroyed and
    // view 5 made meanwhile, the late answer for 4 is dropped and cannot change the state of 5.
    int view = bannerView;
    net.LoadView(view, [self, this, second, view](bool ok, const std::string& error) {
        if (!self || bannerView != view) return;
        if (ok) {
            Print("Banner ad loaded.");
            HideInHouse(AdType::Banner);
            if (MaxAdsManager* m = MaxAdsManager::GetInstance()) m->HideBanner();
            if (LevelPlayAdsManager* l = LevelPlayAdsManager::GetInstance()) l->HideBanner();
            // Raised after the other banners are hidden, because hiding can clear this shared
            // flag, as this class's own HideBanner does.
            Manager().ShowingBanner = true;
            Manager().ResetBannerTime();
            return;
        }
        Print("Banner ad failed to load with error: " + error);
        // Must be down before the second request, since BeginBannerRequest refuses while it is up.
        Manager().ShowingBanner = false;
        // The first failure gets one more try at the small size; a failure of that try moves on to
        // the next network.
        if (second)
            StartRoutine(OnBannerFailed());
        else
            RequestSecondBanner();
    });
}

bool GoogleAdsManager::BeginBannerRequest() {
    AdsManager& m = Manager();
    if (!CanShowBanner() || m.ShowingBanner) return false;
    if (Ids().BannerID.empty()) {
        m.ShowingBanner = false;
        StartRoutine(OnBannerFailed());
        return false;
    }
    // Done last, so a refused request leaves the existing view alone. It also resets bannerView,
    // which makes answers for the old view stale.
    DestroyBanner();
    return true;
}

void GoogleAdsManager::RequestBanner() {
    if (!BeginBannerRequest()) return;
    AdsManager& m = Manager();
    switch (m.Banner) {
        // BeginBannerRequest has already destroyed the old view, so None leaves this network
        // without a banner.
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
    if (!BeginBannerRequest()) return;
    AdsManager& m = Manager();
    if (m.Banner == AdsManager::BannerType::None) return;
    // Small whatever the Banner setting: 320 by 50 on a phone, 468 by 90 on other devices.
    auto [w, h] = SmallSize();
    MakeBanner(w, h, true);
}

// Keeps the view and its handle for a later ShowBanner. It tests the orchestrator for null rather
// than calling Manager, so hiding cannot throw when there is none.
void GoogleAdsManager::HideBanner() {
    if (bannerView) Net(&SimAdNetworks::admob).HideView(bannerView);
    HideInHouse(AdType::Banner);
    if (AdsManager* m = AdsManager::GetInstance()) m->ShowingBanner = false;
}

// Zero means no view, so calling this twice is harmless: the second call finds nothing to destroy.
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

// Unlike banners there is no showing flag to refuse a repeat: each permitted request with a unit
// replaces the current rectangle. There is no second size to try either, so one failed load goes
// straight to the failure routine.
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
        // Same guard as for banners: an answer for a rectangle that was replaced or destroyed is
        // ignored.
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

// Clean-up has to come before the chain moves on. Hiding and destroying also hide the in-house
// banner, so doing them afterwards would remove the fallback just shown, and they lower the
// ShowingBanner flag.
engine::Routine GoogleAdsManager::OnBannerFailed() {
    // The wait also lets a ShowBanner still in progress finish; its closing HideInHouse then
    // cannot remove the in-house banner this routine may show.
    co_await engine::WaitRealtime(0.1);
    HideBanner();
    DestroyBanner();
    NextBannerAfterFailure(u'A', false);
}

engine::Routine GoogleAdsManager::OnNativeFailed() {
    co_await engine::WaitRealtime(0.1);
    HideNativeBanner();
    DestroyNativeBanner();
    NextNativeAfterFailure(u'M');
}

// `done` runs only while the component is alive, which is why callers may capture a bare `this` in
// it.
void GoogleAdsManager::LoadFullScreen(SimAdFormat format, const std::string& id, const std::string& name,
                                      std::string loadedLine, std::function<void(bool)> done) {
    engine::Ref<GoogleAdsManager> self(this);
    Net(&SimAdNetworks::admob).Load(format, id, [self, this, name, loadedLine, done](bool ok, const std::string& error) {
        if (!self) return;
        if (ok) Print(loadedLine);
        else Print(error.empty() ? name + " ad failed to load." : name + " ad failed to load with error: " + error);
        done(ok);
    });
}

// The handlers share one copy of the steps, which lives as long as any of them does. Each tests
// `self` first; that test also protects the bare `this` and member references captured inside the
// steps, so steps must be run only through these handlers.
SimFullScreenEvents GoogleAdsManager::FullScreenEvents(FullScreenSteps steps) {
    engine::Ref<GoogleAdsManager> self(this);
    auto s = std::make_shared<FullScreenSteps>(std::move(steps));
    auto run = [](const std::function<void()>& step) {
        if (step) step();
    };
    SimFullScreenEvents e;
    e.opened = [self, this, s, run] {
        if (!self) return;
        Print(s->name + " ad " + s->openedWord + ".");
        run(s->opened);
    };
    e.closed = [self, this, s, run] {
        if (!self) return;
        Print(s->name + " ad closed.");
        // The closed step clears the loaded flag before LoadAd; the other way round it could wipe
        // out the result of a load answered at once.
        run(s->closed);
        Manager().LoadAd();
        run(s->afterReload);
    };
    e.impression = [self, this, s] { if (self) Print(s->name + " ad recorded an impression."); };
    e.clicked = [self, this, s] { if (self) Print(s->name + " ad recorded a click."); };
    e.failedToShow = [self, this, s, run](const std::string& msg) {
        if (!self) return;
        Print(s->name + " ad failed to show with error: " + msg);
        run(s->failed);
        Manager().LoadAd();
    };
    // Left unset for formats without a reward step, so the handler can call the step without
    // testing it.
    if (s->rewarded)
        e.rewarded = [self, s](double amount) {
            if (self) s->rewarded(amount);
        };
    e.paid = [self, this, s](const std::string& currency, long long value) {
        if (self)
            Print(s->name + " ad received a paid event. (currency: " + currency + ", value: " + std::to_string(value));
    };
    return e;
}

// `loaded` must refer to a member of this component, because the steps keep the reference after
// this returns. The callback gets true on a reward and false on a failure to show; closing alone
// calls nothing.
GoogleAdsManager::FullScreenSteps GoogleAdsManager::RewardingSteps(std::string name, bool& loaded, std::string rewardLine,
                                                                   std::function<void(bool)> callback) {
    FullScreenSteps steps;
    steps.name = std::move(name);
    steps.opened = [this, &loaded] {
        loaded = false;
        CanShowAppOpen = false;
    };
    steps.closed = [&loaded] { loaded = false; };
    steps.failed = [&loaded, callback] {
        loaded = false;
        if (callback) callback(false);
    };
    steps.rewarded = [this, rewardLine, callback](double amount) {
        if (callback) callback(true);
        // std::to_string prints six decimals, so an amount of 10 is logged as 10.000000.
        Print(rewardLine + std::to_string(amount));
    };
    return steps;
}

void GoogleAdsManager::LoadInterstitialAd() {
    interstitialAd = false;
    if (Ids().InterstitialID.empty()) {
        // With no unit configured, the network's stored ad is dropped too, so an ad from an
        // earlier unit cannot be shown.
        Net(&SimAdNetworks::admob).Forget(SimAdFormat::Interstitial);
        return;
    }
    LoadFullScreen(SimAdFormat::Interstitial, Ids().InterstitialID, "Interstitial", "Interstitial ad loaded.", [this](bool ok) {
        if (ok) interstitialAd = true;
    });
}

// Needs both this adapter's flag and the network's own word that the ad is ready. The const_cast
// is there only because world() is not const.
bool GoogleAdsManager::isInterstitialLoaded() const {
    return interstitialAd && SimAdNetworks::Of(const_cast<GoogleAdsManager*>(this)->world()).admob.IsReady(SimAdFormat::Interstitial);
}

bool GoogleAdsManager::ShowInterstitialAd() {
    if (!isInterstitialLoaded()) return false;
    FullScreenSteps steps;
    steps.name = "Interstitial";
    steps.opened = [this] { CanShowAppOpen = false; };
    // Held until the network takes it: it refuses while another full-screen ad is up.
    if (!Net(&SimAdNetworks::admob).Show(SimAdFormat::Interstitial, FullScreenEvents(std::move(steps)))) return false;
    interstitialAd = false;
    return true;
}

// Two flags: rewardedAd marks an ad held for the next show, and RewardedLoaded is what
// isRewardedLoaded reports. The answer sets RewardedLoaded either way, and ShowRewardedAd requires
// both.
void GoogleAdsManager::LoadRewardedAd() {
    rewardedAd = false;
    if (Ids().RewardedID.empty()) {
        RewardedLoaded = false;
        Net(&SimAdNetworks::admob).Forget(SimAdFormat::Rewarded);
        return;
    }
    LoadFullScreen(SimAdFormat::Rewarded, Ids().RewardedID, "Rewarded", "Rewarded ad loaded.", [this](bool ok) {
        if (ok) rewardedAd = true;
        RewardedLoaded = ok;
    });
}

// True does not prove an ad is up: with none loaded, the callback hears false and the result is
// still true. A false result means the network refused, and the callback is then not called.
bool GoogleAdsManager::ShowRewardedAd(std::function<void(bool)> callback) {
    // The member keeps just the latest callback; the events of this show use the copy moved into
    // its steps.
    rewardCallback = callback;
    if (!rewardedAd || !RewardedLoaded) {
        if (callback) callback(false);
        return true;  // answered, as a failure to show
    }
    FullScreenSteps steps = RewardingSteps("Rewarded", RewardedLoaded, "Rewarded ad granted a reward: ", std::move(callback));
    // Held until the network takes it: it refuses while another full-screen ad is up.
    if (!Net(&SimAdNetworks::admob).Show(SimAdFormat::Rewarded, FullScreenEvents(std::move(steps)))) return false;
    rewardedAd = false;
    return true;
}

void GoogleAdsManager::LoadRewardedInterstitialAd() {
    rewardedInterstitialAd = false;
    if (Ids().RewardedInterstitial.empty()) {
        RewardedInterstitialLoaded = false;
        Net(&SimAdNetworks::admob).Forget(SimAdFormat::RewardedInterstitial);
        return;
    }
    LoadFullScreen(SimAdFormat::RewardedInterstitial, Ids().RewardedInterstitial, "Rewarded intersitial",
                   "Rewarded interstitial ad loaded.", [this](bool ok) {
                       if (ok) rewardedInterstitialAd = true;
                       RewardedInterstitialLoaded = ok;
                   });
}

// Follows the same contract as ShowRewardedAd: true once the request is answered or taken, false
// only on a refusal.
bool GoogleAdsManager::ShowRewardedInterstitialAd(std::function<void(bool)> callback) {
    rewardCallback = callback;
    if (!rewardedInterstitialAd || !RewardedInterstitialLoaded) {
        Print("Rewarded Interstitial ad is not ready yet.");
        if (callback) callback(false);
        return true;  // answered, as a failure to show
    }
    FullScreenSteps steps = RewardingSteps("Rewarded intersitial", RewardedInterstitialLoaded,
                                           "Rewarded interstitial granded a reward: ", std::move(callback));
    // Held until the network takes it: it refuses while another full-screen ad is up.
    if (!Net(&SimAdNetworks::admob).Show(SimAdFormat::RewardedInterstitial, FullScreenEvents(std::move(steps))))
        return false;
    rewardedInterstitialAd = false;
    return true;
}

void GoogleAdsManager::LoadAppOpenAd() {
    Print("Requesting App Open ad.");
    if (IsAppOpenAdAvailable()) return;
    // Reached when no ad is held or the held one has expired. Clearing before the unit test means
    // an empty unit also leaves no stale ad behind.
    DestroyAppOpenAd();
    if (Ids().AppOpenID.empty()) return;
    LoadFullScreen(SimAdFormat::AppOpen, Ids().AppOpenID, "App open", "App Open ad loaded. Please background the app and return.",
                   [this](bool ok) {
                       if (!ok) return;
                       appOpenAd = true;
                       // Life counts from the load answer, not from the request: loaded at 1000
                       // seconds, the ad expires at 1000 + 14400 = 15400, and at exactly 15400 it
                       // is no longer available.
                       appOpenExpireTime = Now() + APPOPEN_TIMEOUT;
                   });
}

bool GoogleAdsManager::IsAppOpenAdAvailable() const {
    return appOpenAd &&
           SimAdNetworks::Of(const_cast<GoogleAdsManager*>(this)->world()).admob.IsReady(SimAdFormat::AppOpen) &&
           Now() < appOpenExpireTime;
}

bool GoogleAdsManager::ShowAppOpenAd() {
    // Lowered before the availability test, so even an attempt that finds no ad uses up the latch.
    CanShowAppOpen = false;
    if (!IsAppOpenAdAvailable()) return false;
    FullScreenSteps steps;
    steps.name = "App open";
    steps.openedWord = "opened";
    // Clears the banners of all three networks from under the ad. This also lowers ShowingBanner,
    // which would otherwise block the request made when the banner is brought back.
    steps.opened = [this] {
        CanShowAppOpen = false;
        HideBanner();
        if (LevelPlayAdsManager* l = LevelPlayAdsManager::GetInstance()) l->HideBanner();
        if (MaxAdsManager* m = MaxAdsManager::GetInstance()) m->HideBanner();
    };
    // Runs on close, after LoadAd; a failure to show does not reach it.
    steps.afterReload = [this] { Manager().ShowBanner(); };
    // Held until the network takes it: it refuses while another full-screen ad is up.
    if (!Net(&SimAdNetworks::admob).Show(SimAdFormat::AppOpen, FullScreenEvents(std::move(steps)))) return false;
    appOpenAd = false;
    return true;
}

void GoogleAdsManager::DestroyAppOpenAd() {
    appOpenAd = false;
    Net(&SimAdNetworks::admob).Forget(SimAdFormat::AppOpen);
}
