#pragma once
// The ads package on one object, as the game installs it, over the simulated networks.
#include <string>

#include "ads/adapters/ad_adapters.h"
#include "ads/mediation/ads_manager.h"
#include "ads/helpers/native_ads_manager.h"
#include "ads/mediation/ads_support.h"
#include "ads/sdk/sim_network.h"
#include "engine/core/world.h"

namespace testsupport {

struct AdsRig {
    AdsManager* ads = nullptr;
    GoogleAdsManager* admob = nullptr;
    MaxAdsManager* max = nullptr;
    LevelPlayAdsManager* levelPlay = nullptr;
    InHouseAdsController* inHouse = nullptr;
    PopupView* popups = nullptr;
    NativeAdsManager* switchboard = nullptr;
    TarnAnalytics* analytics = nullptr;
    SimAdNetworks* nets = nullptr;

    // Every format of every network answers after `delay` real seconds, filled or not.
    static SimFillScript Script(bool fill, double delay = 0.2) {
        SimFillScript s;
        for (int f = 0; f < 6; ++f) {
            SimFill r;
            r.fill = fill;
            r.loadDelay = delay;
            s.SetUsual(static_cast<SimAdFormat>(f), r);
        }
        return s;
    }

    // `startRoutine` false: the orders are built and the networks started at once instead.
    static AdsRig Build(engine::World& w, bool startRoutine, bool fill = true) {
        AdsRig r;
        r.nets = &SimAdNetworks::Of(w);
        for (SimNetwork* n : {&r.nets->admob, &r.nets->max, &r.nets->levelPlay}) n->SetScript(Script(fill));
        engine::GameObject* go = w.CreateGameObject("QuilloAds");
        r.analytics = go->AddComponent<TarnAnalytics>();
        r.inHouse = go->AddComponent<InHouseAdsController>();
        r.popups = go->AddComponent<PopupView>();
        r.switchboard = go->AddComponent<NativeAdsManager>();
        r.ads = go->AddComponent<AdsManager>();
        r.ads->RunStartRoutine = startRoutine;
        r.admob = go->AddComponent<GoogleAdsManager>();
        r.admob->clock = [&w] { return w.time().unscaledTime; };
        r.max = go->AddComponent<MaxAdsManager>();
        r.levelPlay = go->AddComponent<LevelPlayAdsManager>();
        if (!startRoutine) {
            r.ads->googleAdsManager = r.admob;
            r.ads->maxAdsManager = r.max;
            r.ads->levelPlayAdsManager = r.levelPlay;
            r.ads->AssignOrder();
            r.ads->Init();
        }
        return r;
    }

    // Every network has each format loaded (the preload runs 1 s after Init, answers 0.2 s later).
    void Preloaded(engine::World& w) { w.RunFor(1.5); }

    // The one full-screen ad on screen, or none.
    const SimShownAd* FullScreen() const {
        static SimShownAd last;
        for (const SimShownAd& s : nets->Shown())
            if (s.fullScreen) return &(last = s);
        return nullptr;
    }
    void CloseFullScreen() {
        for (SimNetwork* n : {&nets->admob, &nets->max, &nets->levelPlay}) n->CloseShowing();
    }
    int Events(const std::string& e) const {
        int n = 0;
        for (const std::string& x : analytics->events) n += x == e;
        return n;
    }
};

}  // namespace testsupport
