#pragma once
// Asks for privacy consent before any ad network starts, offers the privacy options afterwards,
// and starts the networks when the consent flow is over. Game time stands still (time scale 0)
// while the flow or the privacy options are open.
#include "engine/core/registry.h"
#include "engine/core/singleton.h"

class GDPRManager : public engine::Component {
public:
    static void Bind(engine::Binder<GDPRManager>& b) {
        b.Method("ShowGDPR", &GDPRManager::ShowGDPR);
        b.Method("CompleteFlow", &GDPRManager::CompleteFlow);
        b.Method("ShowPolicy", &GDPRManager::ShowPolicy);
        b.Method("ResetConsentInformation", &GDPRManager::ResetConsentInformation);
        b.Method("CanRequestAds", &GDPRManager::CanRequestAds);
    }
    static inline engine::Ref<GDPRManager> Instance;
    static GDPRManager* GetInstance() { return engine::LookupSingleton(Instance); }
    void Awake() override { engine::ClaimSingletonIfEmpty(Instance, this); }

    void ShowGDPR();
    void CompleteFlow();
    bool CanRequestAds() const;
    void ShowPolicy();
    void ResetConsentInformation();
};
