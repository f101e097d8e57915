#pragma once
// A small package for ads tests: the configuration loader with records made in code, the
// orchestrator (its start-up left to the test, no networks behind it), the version check and the
// switchboard, with an installed version of 1.5, and the adapter hooks recorded in the order
// they ran.
#include <memory>
#include <string>
#include <vector>

#include "ads/config/ads_config_loader.h"
#include "ads/config/ads_network_hooks.h"
#include "ads/consent/version_checker.h"
#include "ads/helpers/native_ads_manager.h"
#include "ads/mediation/ads_manager.h"
#include "engine/platform/app_info.h"
#include "tests/support/test_world.h"

namespace adstest {

class AdsWorld : public testsupport::TestWorld {
protected:
    AdsWorld() : TestWorld(7) {
        engine::Platform::Of(w).app.version = "1.5";
        auto& h = AdsNetworkHooks::Of(w);
        auto rec = [this](const char* what) { return [this, what] { calls.push_back(what); }; };
        h.HideAdmobBanner = rec("hide AdMob banner");
        h.HideMaxBanner = rec("hide MAX banner");
        h.HideLevelPlayBanner = rec("hide LevelPlay banner");
        h.HideAdmobNative = rec("hide AdMob native");
        h.HideMaxNative = rec("hide MAX native");
        h.MaxGetIds = rec("MAX ids");
        h.InitInHouseIcon = rec("in-house icon");
        h.InitInHouseRender = rec("in-house render");
    }

    // The package object; `localIds` is the Android text file (none when empty).
    void MakePackage(const std::string& jsonLink = "", const std::string& localIds = "") {
        android = std::make_shared<AdsConfigAndroid>();
        android->JsonLink = jsonLink;
        loader = Make<AdsConfigLoader>("QuilloAds");
        loader->adsConfigAndroid = android;
        loader->adsConfigIOS = std::make_shared<AdsConfigIOS>();
        if (!localIds.empty()) {
            auto file = std::make_shared<AdsTextFile>();
            file->text = localIds;
            loader->androidIdsTextFile = file;
        }
        loader->DownloadTimeout = 0.5f;
        engine::GameObject& go = loader->gameObject();
        ads = go.AddComponent<AdsManager>();
        ads->RunStartRoutine = false;
        version = go.AddComponent<VersionChecker>();
        natives = go.AddComponent<NativeAdsManager>();
        Activate();
    }

    std::shared_ptr<AdsConfigAndroid> android;
    AdsConfigLoader* loader = nullptr;
    AdsManager* ads = nullptr;
    VersionChecker* version = nullptr;
    NativeAdsManager* natives = nullptr;
    std::vector<std::string> calls;

    // Banner and medium-rectangle requests that reached the orchestrator: with no network orders
    // built, each ends in its caught and logged failure.
    int Asked(const std::string& operation) const {
        return log.CountContaining("Exception in " + operation + ": the network orders are not built yet");
    }
};

}  // namespace adstest
