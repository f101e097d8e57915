#pragma once
// The ads package on one object, as the game installs it, over the simulated networks.
#include <memory>
#include <string>

#include "ads/adapters/ad_adapters.h"
#include "ads/mediation/ads_manager.h"
#include "ads/helpers/native_ads_manager.h"
#include "ads/mediation/ads_support.h"
#include "ads/sdk/sim_network.h"
#include "engine/core/world.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"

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

    // The studio's full-screen and app-open views, as the package's templates make them (a promo
    // panel with its close button), drawing from a catalogue of `apps` apps. Steps one frame.
    // The copies go through the registry: the engine's and the package's types must be registered.
    InHouseManager* GiveInHouseViews(engine::World& w, int apps) {
        engine::GameObject* catalogue = w.CreateGameObject("Render", &inHouse->transform());
        auto* render = catalogue->AddComponent<InHouseManager>();
        render->ImageType = InHouseImageType::Render;
        w.Step();  // its start empties the list: the apps come after
        for (int i = 0; i < apps; ++i) {
            auto app = std::make_shared<AppItem>();
            app->Id = "com.studio.app" + std::to_string(i);
            app->AppTitle = "App " + std::to_string(i);
            app->AdImage = {std::make_shared<engine::Sprite>("picture")};
            app->m_Probability.m_ChanceWeight = 1;
            render->Apps.push_back(app);
        }
        inHouse->Render = render;
        auto view = [&](const char* name, InHouse_AD::InHouse kind) {
            engine::GameObject* go = w.CreateGameObject(name);
            go->SetActive(false);
            auto* ad = go->AddComponent<InHouse_AD>();
            ad->inHouse = kind;
            ad->ImageType = InHouseImageType::Render;
            ad->PromoWindow = w.CreateGameObject("PromoWindow", &go->transform());
            ad->OkBtn = w.CreateGameObject("Close", &ad->PromoWindow->transform())->AddComponent<engine::Button>();
            return go;
        };
        engine::GameObject* full = view("InHouseAd", InHouse_AD::InHouse::InhouseAd);
        full->AddComponent<InhouseAd>()->delay = 0;
        inHouse->InHouseAd = full;
        engine::GameObject* appOpen = view("AppOpen", InHouse_AD::InHouse::AppOpen);
        appOpen->AddComponent<InHouseAppOpen>();
        inHouse->AppOpen = appOpen;
        return render;
    }
    // The studio's view of a kind on screen now, or none.
    InHouse_AD* InHouseView(InHouse_AD::InHouse kind) const {
        engine::GameObject* go = kind == InHouse_AD::InHouse::AppOpen ? inHouse->currentAppOpen.get()
                                                                      : inHouse->currentInHouse.get();
        return go ? go->GetComponent<InHouse_AD>() : nullptr;
    }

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
