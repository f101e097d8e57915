#pragma once
// The unit identifiers and keys the adapters read at every request. Empty switches a format off.
// The configuration loader fills them; the values below are the networks' test units.
#include <string>

#include "engine/core/world.h"

struct AdsUnitIds {
    std::string BannerID = "test-banner", InterstitialID = "test-interstitial", RewardedID = "test-rewarded",
                RewardedInterstitial = "test-rewarded-interstitial", AppOpenID = "test-app-open",
                NativeBanner = "test-mrec";
    std::string MAXSDKKey = "test-max-key", MAXBannerID = "test-max-banner", MAXInterstitialID = "test-max-inter",
                MAXRewardedID = "test-max-rewarded", MAXAppOpenID = "test-max-app-open",
                MAXNativeBannerID = "test-max-mrec";
    std::string LevelPlayKey = "test-levelplay-key";
    std::string PackageName = "com.traytablesup.game";
    std::string Policy = "https://traytablesup.example/privacy";

    static AdsUnitIds& Of(engine::World& w) { return w.State<AdsUnitIds>(); }
};
