// Remote ids files as a download delivers them, applied to a package of the configuration
// loader, the orchestrator, the version check and both in-house catalogues: whatever the file
// holds, the catalogues' links stay the content's own or become network links, never a file
// of this machine, and every fault is one log line.
#include <cstdint>
#include <memory>
#include <string>

#include "ads/config/ads_config_loader.h"
#include "ads/consent/version_checker.h"
#include "ads/crosspromo/inhouse_manager.h"
#include "ads/helpers/native_ads_manager.h"
#include "ads/mediation/ads_manager.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/app_info.h"
#include "engine/platform/http.h"
#include "fuzz/fuzz_util.h"

namespace {
constexpr const char* kIcon = "inhouse/IconCatalogue.json";
constexpr const char* kRender = "inhouse/RenderCatalogue.json";

bool ContentOrNetwork(const std::string& link, const char* content) {
    return link.empty() || link == content || engine::Http::IsNetworkUrl(link);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::DisableOutput();
    SetAdsContentFolder("/game/content/ads");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    engine::LogCapture log;
    engine::World world;
    world.MakeCurrent();
    // Catalogue downloads are answered from an empty table: nothing leaves the process.
    engine::Http::SetBackend(world, std::make_unique<engine::ScriptedHttpBackend>());
    engine::Platform::Of(world).app.version = "1.5";
    auto config = std::make_shared<AdsConfigAndroid>();
    config->IconLink = kIcon;
    config->RenderLink = kRender;
    engine::GameObject* go = world.CreateGameObject("QuilloAds");
    go->SetActive(false);
    auto* loader = go->AddComponent<AdsConfigLoader>();
    loader->adsConfigAndroid = config;
    loader->adsConfigIOS = std::make_shared<AdsConfigIOS>();
    auto* ads = go->AddComponent<AdsManager>();
    ads->RunStartRoutine = false;
    go->AddComponent<VersionChecker>();
    go->AddComponent<NativeAdsManager>();
    InHouseManager* catalogues[2] = {go->AddComponent<InHouseManager>(), go->AddComponent<InHouseManager>()};
    catalogues[1]->ImageType = InHouseImageType::Render;
    go->SetActive(true);
    world.Step();

    loader->ApplyIdsFile(body);
    world.Step();
    FUZZ_CHECK(ContentOrNetwork(config->IconLink, kIcon));
    FUZZ_CHECK(ContentOrNetwork(config->RenderLink, kRender));
    for (InHouseManager* c : catalogues) {
        const std::string& url = c->DescriptorUrl;
        FUZZ_CHECK(url.empty() || engine::Http::IsNetworkUrl(url) || url.rfind("file:///game/content/ads/inhouse/", 0) == 0);
    }
    for (const engine::LogLine& line : log.Lines()) FUZZ_CHECK(line.text.find('\n') == std::string::npos);
    return 0;
}
