/*
 * Answers the game's ad requests by picking a network, and runs the timed start-up. The show
 * requests check Disable and then run a private worker through Caught, so a standard exception
 * ends that request with a log line instead of reaching the game. AssignOrder has to come before
 * banner, native, interstitial and rewarded requests, because their workers call UpdateList, which
 * throws without built lists. The workers use adapter pointers cached by the start-up.
 * Interstitial and rewarded requests turn the app-open latch off; a request nobody could serve
 * turns it on again, as does the preload that LoadAd starts.
 */
#include "ads/mediation/ads_manager.h"

#include "ads/crosspromo/store_link.h"

#include <stdexcept>

#include "ads/adapters/ad_adapters.h"
#include "ads/consent/gdpr_manager.h"
#include "ads/mediation/full_screen_hold.h"
#include "engine/core/log.h"
#include "engine/platform/app_info.h"
#include "engine/render/screen.h"
#include "engine/store/store.h"

void AdsManager::Bind(engine::Binder<AdsManager>& b) {
    b.Field("ShowAds50Percent", &AdsManager::ShowAds50Percent);
    b.Field("Banner", &AdsManager::Banner);
    b.Field("BannerRefreshTime", &AdsManager::BannerRefreshTime);
    b.Field("Position", &AdsManager::Position);
    b.Field("BannerBehaviourOnHide", &AdsManager::BannerBehaviourOnHide);
    b.Field("NativePosition", &AdsManager::NativePosition);
    b.Field("NativeBehaviourOnHide", &AdsManager::NativeBehaviourOnHide);
    b.Field("Disable", &AdsManager::Disable);
    b.Field("DisableInhouse", &AdsManager::DisableInhouse);
    b.Field("BannerAdsOrder", &AdsManager::BannerAdsOrder);
    b.Field("InterstitalAdsOrder", &AdsManager::InterstitalAdsOrder);
    b.Field("RewardedAdsOrder", &AdsManager::RewardedAdsOrder);
    b.Field("NativeAdsOrder", &AdsManager::NativeAdsOrder);
    b.Field("StoreHost", &AdsManager::StoreHost);
    b.Method("ShowAds", &AdsManager::ShowAds);
    // The cast picks the overload without arguments; the bare name is ambiguous because
    // ShowRewardedAds also has a version taking a callback.
    b.Method("ShowRewardedAds", static_cast<void (AdsManager::*)()>(&AdsManager::ShowRewardedAds));
    b.Method("IsRewardedReady", &AdsManager::IsRewardedReady);
    b.Method("RateUs", &AdsManager::RateUs);
    b.Method("MoreGames", &AdsManager::MoreGames);
    b.Method("OpenPrivacyPolicy", &AdsManager::OpenPrivacyPolicy);
    b.Method("Init", &AdsManager::Init);
    b.Method("ShowBanner", &AdsManager::ShowBanner);
    b.Method("ShowNativeAd", &AdsManager::ShowNativeAd);
    b.Method("ShowAppOpenAd", &AdsManager::ShowAppOpenAd);
    b.Method("ChangeBannerPos", &AdsManager::ChangeBannerPos);
    b.Method("ChangeBannerType", &AdsManager::ChangeBannerType);
    b.Method("IsBannerNone", &AdsManager::IsBannerNone);
    b.Method("ResetBannerTime", &AdsManager::ResetBannerTime);
    b.Method("LoadAd", &AdsManager::LoadAd);
    b.Method("LoadAppOpenAds", &AdsManager::LoadAppOpenAds);
    b.Method("UpdateList", &AdsManager::UpdateList);
    b.Method("AssignOrder", &AdsManager::AssignOrder);
    b.Method("WatchCompleteAdPopUp", &AdsManager::WatchCompleteAdPopUp);
    b.Method("ClearMemory", &AdsManager::ClearMemory);
}

// Runs fn and logs what a standard exception says. The rest of fn is abandoned at the throw, so
// steps that must happen regardless belong after the call, as LoadAd does in Init.
template <class F>
void AdsManager::Caught(const char* what, F&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Exception in ") + what + ": " + e.what());
    }
}

namespace {
// Turns a missing adapter into an exception carrying its name, which the surrounding Caught logs.
// Use it only on paths that run inside Caught.
template <class T>
T& Need(T* p, const char* name) {
    if (!p) throw std::runtime_error(std::string(name) + " is not there");
    return *p;
}
void Event(const std::string& e) {
    if (TarnAnalytics* a = TarnAnalytics::GetInstance()) a->LogEvent(e);
}
// Whether a view was made (hiding: whether there was a presenter to ask).
bool InHouse(AdType t, bool show) {
    InHouseAdsController* c = InHouseAdsController::GetInstance();
    if (!c) return false;
    if (show) return c->ShowInHouseAD(t);
    c->HideInHouseAD(t);
    return true;
}
}  // namespace

// The 0 for an index outside the list matches no network letter, so an empty order falls to the
// default case and shows nothing.
char16_t AdsManager::LetterAt(const std::vector<AdsOrder>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? list[index].Character : 0;
}

void AdsManager::Start() {
    if (RunStartRoutine) StartRoutine(StartRoutine_());
}

// Counting only the waits, consent starts at 1 s, the orders are built at 3 s, app-open ads load
// at 6 s, EnableAds turns 1 at 7 s, the app-open ad is tried at 9 s and the banner at 11 s. Keep
// AssignOrder ahead of ShowBanner, and EnableAds ahead of ShowAppOpenAd, or those requests show
// nothing.
engine::Routine AdsManager::StartRoutine_() {
    engine::Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
    world().DontDestroyOnLoad(&gameObject());
    if (!KeepLogOutput) engine::Log::DisableOutput();
    // Clears a 1 left in the store earlier, so AppOpenAds refuses until this start-up has come to
    // its own step.
    engine::StoreOf(world()).SetInt("EnableAds", 0);
    // The show workers read these cached pointers and throw while they are null, so a caller that
    // turns RunStartRoutine off has to set them itself.
    googleAdsManager = GoogleAdsManager::GetInstance();
    maxAdsManager = MaxAdsManager::GetInstance();
    levelPlayAdsManager = LevelPlayAdsManager::GetInstance();
    co_await engine::WaitSeconds(1);
    // 1. Consent first; it starts the networks when it is settled.
    if (consentFlow) {
        // Consent may settle after this component is gone, so the callback holds a Ref and tests
        // it before calling Init.
        engine::Ref<AdsManager> self(this);
        consentFlow([self] {
            if (self) self->Init();
        });
    } else if (GDPRManager* gdpr = GDPRManager::GetInstance()) {
        gdpr->ShowGDPR();
    } else {
        Init();
    }
    co_await engine::WaitSeconds(2);
    AssignOrder();
    co_await engine::WaitSeconds(3);
    LoadAppOpenAds();
    co_await engine::WaitSeconds(1);
    engine::StoreOf(world()).SetInt("EnableAds", 1);
    co_await engine::WaitSeconds(2);
    ShowAppOpenAd();
    co_await engine::WaitSeconds(2);
    ShowBanner();
}

// Looks the adapters up afresh and skips absent ones, so it does not depend on the cached
// pointers. LoadAd runs even when starting a network threw.
void AdsManager::Init() {
    ++initCount;
    Caught("Init", [&] {
        if (GoogleAdsManager* g = GoogleAdsManager::GetInstance()) g->InitializeAdmob();
        if (MaxAdsManager* m = MaxAdsManager::GetInstance()) m->Init();
        if (LevelPlayAdsManager* l = LevelPlayAdsManager::GetInstance()) l->Init();
    });
    LoadAd();
}

// Rebuilds each list from its text, one entry per character with positions counted from 1: "AIM"
// becomes A 1, I 2, M 3. Going through unsigned char keeps a byte above 0x7F from being
// sign-extended into a different char16_t.
void AdsManager::AssignOrder() {
    auto build = [](const std::string& text, std::vector<AdsOrder>& list) {
        list.clear();
        for (size_t i = 0; i < text.size(); ++i)
            list.emplace_back(static_cast<char16_t>(static_cast<unsigned char>(text[i])), static_cast<int>(i) + 1);
    };
    build(BannerAdsOrder, bannerOrder);
    build(InterstitalAdsOrder, interstitialOrder);
    build(RewardedAdsOrder, rewardedOrder);
    build(NativeAdsOrder, nativeOrder);
    ordersAssigned = true;
}

// Copies the current order texts into the existing lists without resizing them, so edited settings
// take effect at the next request. A shorter text leaves the tail as it was: "MA" over A, I, M
// gives M, A, M. Changing the length takes AssignOrder.
void AdsManager::UpdateList() {
    if (!ordersAssigned) throw std::runtime_error("the network orders are not built yet");
    auto update = [](const std::string& text, std::vector<AdsOrder>& list) {
        // A text longer than its list only refreshes the positions the list has.
        for (size_t i = 0; i < text.size() && i < list.size(); ++i)
            list[i] = AdsOrder(static_cast<char16_t>(static_cast<unsigned char>(text[i])), static_cast<int>(i) + 1);
    };
    update(BannerAdsOrder, bannerOrder);
    update(InterstitalAdsOrder, interstitialOrder);
    update(RewardedAdsOrder, rewardedOrder);
    update(NativeAdsOrder, nativeOrder);
}

// Sets CanShowAppOpen on the AdMob adapter, looking it up if the cache is empty. It throws when
// there is none, which ends the calling request.
void AdsManager::SetLatch(bool on) {
    Need(googleAdsManager ? googleAdsManager : GoogleAdsManager::GetInstance(), "The AdMob adapter").CanShowAppOpen = on;
}

// ---- banners ----

void AdsManager::ShowBanner() {
    if (ShowingBanner) return;
    // This request replaces a pending refresh; left running, the old timer would clear
    // ShowingBanner and ask again later.
    if (refreshRoutine) StopRoutine(refreshRoutine);
    refreshRoutine = 0;
    if (Disable) return;
    Caught("ShowBanner", [&] { BannerAds(); });
}

// Asks only the first network of the order, with no walk through the others here. Afterwards
// currentbanner is 1, the list index of the next letter; it stays 0 if the adapter is missing,
// since Need throws first.
void AdsManager::BannerAds() {
    if (Banner == BannerType::None) return;
    currentbanner = 0;
    UpdateList();
    switch (LetterAt(bannerOrder, 0)) {
        case u'M': Need(maxAdsManager, "The MAX adapter").ShowBanner(); break;
        case u'I': Need(levelPlayAdsManager, "The LevelPlay adapter").ShowBanner(); break;
        case u'A': Need(googleAdsManager, "The AdMob adapter").ShowBanner(); break;
        default: break;
    }
    ++currentbanner;
}

// The new place is stored even when ShowBanner returns at once because ShowingBanner is set; it
// then counts from the next request that goes through.
void AdsManager::ChangeBannerPos(BannerPosition pos) {
    Position = pos;
    ShowBanner();
}

void AdsManager::ChangeBannerType(BannerType type) {
    Banner = type;
    ShowBanner();
}

// Restarts the countdown: the old timer is stopped first, so at most one refresh is pending.
void AdsManager::ResetBannerTime() {
    if (refreshRoutine) StopRoutine(refreshRoutine);
    refreshRoutine = StartRoutine(RefreshRoutine());
}

engine::Routine AdsManager::RefreshRoutine() {
    co_await engine::WaitRealtime(BannerRefreshTime);
    // Cleared before ShowBanner, which would otherwise stop the very routine it is being called
    // from. ShowingBanner must be cleared too, or ShowBanner returns without doing anything.
    refreshRoutine = 0;
    ShowingBanner = false;
    ShowBanner();
}

void AdsManager::ShowNativeAd(NativeBannerPosition pos) {
    if (Disable) return;
    // Stored before the worker runs, because the adapters' ShowNativeBanner calls are given no
    // position.
    NativePosition = pos;
    Caught("ShowNativeAd", [&] { NativeBannerAds(); });
}

void AdsManager::NativeBannerAds() {
    currentnative = 0;
    UpdateList();
    switch (LetterAt(nativeOrder, 0)) {
        case u'M': Need(maxAdsManager, "The MAX adapter").ShowNativeBanner(); break;
        case u'A': Need(googleAdsManager, "The AdMob adapter").ShowNativeBanner(); break;
        default: break;
    }
    ++currentnative;
}

// ---- full-screen formats ----

void AdsManager::ShowAds() {
    if (Disable) return;
    engine::Store& store = engine::StoreOf(world());
    // The first request that finds MissFirstAd unset only sets it and shows no ad. A request made
    // while Disable is on returns earlier and does not use up this skip.
    if (store.GetInt("MissFirstAd", 0) == 0) {
        store.SetInt("MissFirstAd", 1);
        return;
    }
    if (!ShowAds50Percent) {
        Caught("ShowAds", [&] { InterstitialAds(); });
        return;
    }
    // The toggle starts true and flips on each request that gets here, whether or not an ad
    // appeared. From a fresh store, request 1 is skipped, 2 tries an ad, 3 does not and 4 does.
    if (showAdToggle) Caught("ShowAds", [&] { InterstitialAds(); });
    showAdToggle = !showAdToggle;
}

// A network that has an ad ready may still refuse to show it (another full-screen ad is up):
// that is a failed show, and the walk goes on as if the network had had nothing.
void AdsManager::InterstitialAds() {
    // Holds app-open ads back during the request. After a successful show this method leaves the
    // latch off; PreloadRoutine turns it on again.
    SetLatch(false);
    UpdateList();
    bool shown = false;
    // Readiness is tested before each show, and shown takes the show's own result, so a refusal
    // moves on to the next letter.
    for (const AdsOrder& o : interstitialOrder) {
        if (shown) break;
        switch (o.Character) {
            case u'M':
                if (Need(maxAdsManager, "The MAX adapter").isInterstitialLoaded())
                    shown = maxAdsManager->ShowInterstitialAd();
                break;
            case u'I':
                if (Need(levelPlayAdsManager, "The LevelPlay adapter").isInterstitialLoaded())
                    shown = levelPlayAdsManager->ShowInterstitialAd();
                break;
            case u'A':
                if (Need(googleAdsManager, "The AdMob adapter").isInterstitialLoaded())
                    shown = googleAdsManager->ShowInterstitialAd();
                break;
            default: break;
        }
    }
    if (shown) return;
    // With no app in the catalogue there is no in-house view either: as with no fill, the
    // banners stay where they are.
    if (InHouse(AdType::InhouseAd, true)) {
        Need(googleAdsManager, "The AdMob adapter").HideNativeBanner();
        googleAdsManager->HideBanner();
        Need(maxAdsManager, "The MAX adapter").HideBanner();
        maxAdsManager->HideNativeBanner();
        Need(levelPlayAdsManager, "The LevelPlay adapter").HideBanner();
    }
    SetLatch(true);
    LoadAd();
    Event("Inter_Failed");
}

void AdsManager::ShowRewardedAds() {
    if (Disable) return;
    Caught("ShowRewardedAds", [&] { RewardedAds(nullptr); });
}

void AdsManager::ShowRewardedAds(std::function<void()> rewardedAction) {
    if (Disable) return;
    Caught("ShowRewardedAds", [&] { RewardedAds(std::move(rewardedAction)); });
}

// Walks the rewarded order as InterstitialAds does, but ends in a message to the player instead of
// an in-house ad, so no reward is granted without a network's ad.
void AdsManager::RewardedAds(std::function<void()> rewardedAction) {
    SetLatch(false);
    UpdateList();
    engine::Ref<AdsManager> self(this);
    // The reward action runs even if this manager is gone by then; only the reminder popup needs
    // it, hence the test of self.
    std::function<void(bool)> callback = [self, rewardedAction](bool rewarded) {
        if (rewarded) {
            if (rewardedAction) rewardedAction();
        } else if (self) {
            self->WatchCompleteAdPopUp();
        }
    };
    bool shown = false;
    for (const AdsOrder& o : rewardedOrder) {
        if (shown) break;
        switch (o.Character) {
            case u'M':
                if (Need(maxAdsManager, "The MAX adapter").isRewardedLoaded()) shown = maxAdsManager->ShowRewardedAd(callback);
                break;
            case u'I':
                if (Need(levelPlayAdsManager, "The LevelPlay adapter").isRewardedLoaded())
                    shown = levelPlayAdsManager->ShowRewardedAd(callback);
                break;
            case u'A': {
                GoogleAdsManager& g = Need(googleAdsManager, "The AdMob adapter");
                // The rewarded interstitial has precedence. If it is loaded but refuses to show,
                // the plain rewarded ad is not tried and the walk goes to the next letter.
                if (g.isRewardedInterLoaded())
                    shown = g.ShowRewardedInterstitialAd(callback);
                else if (g.isRewardedLoaded())
                    shown = g.ShowRewardedAd(callback);
                break;
            }
            default: break;
        }
    }
    if (shown) return;
    if (PopupView* p = PopupView::GetInstance())
        p->ShowMessage("Uh-Oh", "Sorry, no ad is available at the moment. Please try again later.");
    SetLatch(true);
    LoadAd();
    Event("Rewarded_Failed");
}

// Answers without side effects: it reads the list as last built or refreshed, and a missing
// adapter counts as not ready instead of throwing.
bool AdsManager::IsRewardedReady() {
    if (Disable || !ordersAssigned) return false;
    for (const AdsOrder& o : rewardedOrder) {
        switch (o.Character) {
            case u'M':
                if (maxAdsManager && maxAdsManager->isRewardedLoaded()) return true;
                break;
            case u'I':
                if (levelPlayAdsManager && levelPlayAdsManager->isRewardedLoaded()) return true;
                break;
            case u'A':
                if (googleAdsManager && (googleAdsManager->isRewardedInterLoaded() || googleAdsManager->isRewardedLoaded()))
                    return true;
                break;
            default: break;
        }
    }
    return false;
}

void AdsManager::WatchCompleteAdPopUp() {
    if (PopupView* p = PopupView::GetInstance()) p->ShowMessage("Attention", "Watch the full ad to receive your reward.");
}

void AdsManager::ShowAppOpenAd() {
    if (Disable) return;
    Caught("ShowAppOpenAd", [&] { AppOpenAds(); });
}

// Uses a fixed order, AdMob and then MAX, rather than a letter list. A network that is available
// but refuses to show falls through to the next step, and the in-house view comes last.
void AdsManager::AppOpenAds() {
    if (engine::StoreOf(world()).GetInt("EnableAds", 0) != 1) return;
    // Never over another full-screen ad, a network's or the studio's own.
    if (FullScreenHold::Of(world()).active()) return;
    InHouse(AdType::AppOpen, false);
    GoogleAdsManager& g = Need(googleAdsManager, "The AdMob adapter");
    if (g.IsAppOpenAdAvailable() && g.ShowAppOpenAd()) return;
    if (Need(maxAdsManager, "The MAX adapter").IsAppOpenAdAvailable() && maxAdsManager->ShowAppOpenAd()) return;
    if (!g.NativeStatus()) InHouse(AdType::AppOpen, true);
    SetLatch(true);
    Event("AppOpen_Failed");
}

void AdsManager::LoadAppOpenAds() {
    Caught("LoadAppOpenAds", [&] {
        Need(googleAdsManager, "The AdMob adapter").LoadAppOpenAd();
        Need(maxAdsManager, "The MAX adapter").LoadAppOpenAd();
    });
}

// ---- preloading ----

void AdsManager::LoadAd() {
    // Each call restarts the one-second delay, so a burst of calls gives one preload: calls at 0 s
    // and 0.4 s load at 1.4 s.
    if (co) StopRoutine(co);
    co = 0;
    engine::RoutineStart s = StartRoutine(PreloadRoutine());
    // Keeps the id only of a routine still waiting, so co does not name a finished one.
    if (s.running()) co = s;
    // Gives the game its time back after a network that stopped it, but never under a
    // full-screen ad (the hold gives it back when the last one goes) nor when the game stands
    // still for a reason of its own (the pause panel, a form).
    if (!FullScreenHold::Of(world()).active() && world().timeScale() > 0) world().SetTimeScale(1);
}

engine::Routine AdsManager::PreloadRoutine() {
    ClearMemory();
    // Real time, so the preload also goes ahead while the game's time scale is 0.
    co_await engine::WaitRealtime(1);
    // Cleared before the loads: should one of them lead back to LoadAd, it must not stop the
    // routine it is running in.
    co = 0;
    GoogleAdsManager* g = GoogleAdsManager::GetInstance();
    MaxAdsManager* m = MaxAdsManager::GetInstance();
    LevelPlayAdsManager* l = LevelPlayAdsManager::GetInstance();
    if (g) {
        g->CanShowAppOpen = true;
        if (!g->isInterstitialLoaded()) g->LoadInterstitialAd();
        if (!g->isRewardedInterLoaded()) g->LoadRewardedInterstitialAd();
        if (!g->isRewardedLoaded()) g->LoadRewardedAd();
        if (!g->IsAppOpenAdAvailable()) g->LoadAppOpenAd();
    }
    if (l) {
        if (!l->isInterstitialLoaded()) l->LoadInterstitial();
        if (!l->isRewardedLoaded()) l->LoadRewarded();
    }
    if (m) {
        if (!m->isInterstitialLoaded()) m->LoadInterstitial();
        if (!m->isRewardedLoaded()) m->LoadRewardedAd();
        if (!m->IsAppOpenAdAvailable()) m->LoadAppOpenAd();
    }
}

// Nothing here holds memory that a collection would give back: loaded creatives belong to the
// networks and go when their ads do.
void AdsManager::ClearMemory() {}

// ---- links ----

void AdsManager::Open(const std::string& url) {
    // Recorded before opening, so lastUrl holds the request even when the platform fails to open
    // it.
    lastUrl = url;
    if (openUrl)
        openUrl(url);
    else if (!engine::Platform::Of(world()).OpenURL(url))
        engine::Log::Error("Could not open " + url);
}

void AdsManager::RateUs() {
    Open(StorePageUrl(AdsConfigOf(world()).PackageName, StoreHost));
}

void AdsManager::MoreGames() { RateUs(); }

void AdsManager::OpenPrivacyPolicy() { Open(AdsConfigOf(world()).Policy); }
