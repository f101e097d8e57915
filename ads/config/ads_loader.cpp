/*
 * Brings the ads package into a running world and supplies the loader for its notification texts.
 * OnRuntimeInitialized sets the content folder first and then makes the bootstrap object, whose
 * component starts Load; Load waits a frame, instantiates the template and destroys that object.
 * LoadNotifications reads from the same content folder, so the folder must be set before an
 * AppNotifications asset is asked for.
 */
#include "ads/config/ads_loader.h"

#include <fstream>
#include <sstream>

#include "engine/core/json_depth.h"
#include "engine/core/log.h"
#include "ads/config/ads_config.h"
#include "engine/platform/bootstrap.h"
#include "engine/scene/scene_manager.h"

void AdsLoader::OnRuntimeInitialized(engine::World& world) {
    SetAdsContentFolder(engine::SceneManager::Of(world).ContentRoot() + "/ads");
    go = world.CreateGameObject("AdsLoader");
    world.DontDestroyOnLoad(go.get());
    go->AddComponent<AdsLoader>();
}

engine::Routine AdsLoader::Load() {
    co_await engine::NextFrame();
    std::string error;
    engine::GameObject* made = engine::InstantiatePackagedTemplate(world(), kTemplate, error);
    if (!made) {
        engine::Log::Error("The QuilloAds template failed to load from the packaged resources: " + error);
        co_return;
    }
    if (go) world().Destroy(go.get());
}

namespace {
std::shared_ptr<AppNotifications> LoadNotifications(const std::string& name) {
    const std::string path = AdsContentFolder() + "/" + name + ".json";
    std::ifstream in(path);
    // A file that cannot be opened gives null without a log line, while a malformed one is logged.
    if (!in) return nullptr;
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    // Checked on the raw text, so nesting that is refused here does not reach the parser.
    if (std::string deep = engine::JsonDepthError(text); !deep.empty()) {
        engine::Log::Error("Notification texts " + path + " are not valid JSON: " + deep);
        return nullptr;
    }
    // With exceptions switched off a syntax error gives a discarded value, which ends in the same
    // error as a wrong shape.
    engine::Json j = engine::Json::parse(text, nullptr, false);
    auto list = j.is_object() ? j.find("Notifications") : j.end();
    if (j.is_discarded() || !j.is_object() || list == j.end() || !list->is_array()) {
        engine::Log::Error("Notification texts " + path + ": expected an object with a \"Notifications\" list");
        return nullptr;
    }
    auto asset = std::make_shared<AppNotifications>();
    asset->SetName(name);
    for (const auto& t : *list)
        if (t.is_string()) asset->Notifications.push_back(t.get<std::string>());
    return asset;
}
}  // namespace

void RegisterAppNotifications() { engine::AssetLibrary::SetDefaultLoader<AppNotifications>(&LoadNotifications); }
