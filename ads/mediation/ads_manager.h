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
    static void Bind(engine::Binder<AdsManager>& b) {
        b.Method("ShowAds", &AdsManager::ShowAds);
        b.Method("ShowRewardedAds", static_cast<void (AdsManager::*)()>(&AdsManager::ShowRewardedAds));
        b.Method("MoreGames", &AdsManager::MoreGames);
        b.Method("RateUs", &AdsManager::RateUs);
        b.Method("OpenPrivacyPolicy", &AdsManager::OpenPrivacyPolicy);
    }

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

    // The store pages and the privacy policy: recorded, nothing is opened yet.
    void MoreGames() { requests.push_back("MoreGames"); }
    void RateUs() { requests.push_back("RateUs"); }
    void OpenPrivacyPolicy() { requests.push_back("PrivacyPolicy"); }

    std::vector<std::string> requests;  // what the game asked for, oldest first
};
