/*
 * Turns a catalogue link into a list of apps with loaded pictures, then draws from that list by
 * weight. Start puts Init behind the network hook for this instance's ImageType and also runs it
 * once. Init empties Apps and starts DownloadDescriptor, which hands the body to OnResponse; that
 * parses it and awaits LoadPictures for one app after another. Apps grows as each app is finished,
 * so GetRandomAd picks among the apps ready by then.
 */
#include "ads/crosspromo/inhouse_manager.h"

#include "ads/config/ads_config_loader.h"
#include "ads/config/ads_network_hooks.h"
#include "engine/core/json_depth.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/http.h"
#include "engine/platform/installed_apps.h"
#include "engine/platform/picture_decoder.h"

#include <climits>
#include <cstdlib>

namespace {
// A request's completion as a wait. The routine's own handle keeps the request alive; the wait
// holds a plain pointer, as a shared handle in the awaited expression is released twice by g++ 12.
engine::WaitUntil Done(const engine::HttpRequest* request) {
    return engine::WaitUntil([request] { return request->done; });
}

// A link with no scheme names a file: relative to the package's content folder for a catalogue,
// relative to the catalogue's own folder for a picture of a file catalogue. A catalogue fetched
// from the network may point at network pictures only, never at files on this machine.
std::string ResolveLink(const std::string& base, const std::string& link) {
    const bool hasScheme = link.find("://") != std::string::npos;
    const bool baseIsFile = base.rfind("file://", 0) == 0;
    if (hasScheme) return !baseIsFile && !base.empty() && link.rfind("file:", 0) == 0 ? std::string() : link;
    if (base.empty()) {
        std::string folder = AdsContentFolder();
        if (!folder.empty() && folder[0] != '/') {
            if (char* cwd = realpath(".", nullptr)) {
                folder = std::string(cwd) + "/" + folder;
                free(cwd);
            }
        }
        return "file://" + folder + "/" + link;
    }
    // Refuses a schemeless link under a network catalogue, and one with ".." anywhere in it, which
    // could climb out of the catalogue's folder.
    if (!baseIsFile || link.find("..") != std::string::npos) return {};
    return base.substr(0, base.rfind('/') + 1) + link;
}
}  // namespace

void InHouseManager::Start() {
    if (AdsConfigLoader* loader = AdsConfigLoader::GetInstance()) ads = loader->adsConfigAndroid;
    auto& hooks = AdsNetworkHooks::Of(world());
    engine::Ref<InHouseManager> self(this);
    auto init = [self] {
        if (self) self->Init();
    };
    (ImageType == InHouseImageType::Icon ? hooks.InitInHouseIcon : hooks.InitInHouseRender) = init;
    Init();
}

// ImageType chooses the slot to clear, so it must still be what it was in Start.
void InHouseManager::OnDestroy() {
    auto& hooks = AdsNetworkHooks::Of(world());
    (ImageType == InHouseImageType::Icon ? hooks.InitInHouseIcon : hooks.InitInHouseRender) = nullptr;
}

void InHouseManager::Init() {
    // Without a configuration DescriptorUrl keeps its bound value. With one it is overwritten even
    // by an empty link, which stays unresolved so that DownloadDescriptor ends at once.
    if (ads) {
        const std::string& link = ImageType == InHouseImageType::Icon ? ads->IconLink : ads->RenderLink;
        DescriptorUrl = link.empty() ? link : ResolveLink("", link);
    }
    Apps.clear();
    StartRoutine(DownloadDescriptor(DescriptorUrl));
}

// The link is taken by value because the routine runs on after Init returns, and a later Init may
// rewrite DescriptorUrl meanwhile.
engine::Routine InHouseManager::DownloadDescriptor(std::string url) {
    if (url.empty()) co_return;
    auto request = engine::Http::Get(world(), url);
    co_await Done(request.get());
    if (!request->ok) {
        engine::Log::Error("Failed to download descriptor: " + request->error);
        co_return;
    }
    co_await OnResponse(request->body);
}

bool InHouseManager::ParseDescriptor(const std::string& text, const std::string& listName, CrossPromoDescriptor& out,
                                     std::string& error) {
    if (std::string deep = engine::JsonDepthError(text); !deep.empty()) {
        error = "the catalogue is not valid JSON: " + deep;
        return false;
    }
    engine::Json j = engine::Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = j.is_discarded() ? "the catalogue is not valid JSON" : "the catalogue is not a JSON object";
        return false;
    }
    // Reset only once the text has proved to be an object, so a failed parse leaves out untouched.
    // A missing list is a success with no items.
    out = {};
    auto list = j.find(listName);
    if (list == j.end() || !list->is_array()) return true;
    auto text_of = [](const engine::Json& o, const char* key) {
        auto it = o.find(key);
        return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    // An entry that is not an object still adds an item with empty fields, so AppsCount equals the
    // array's length.
    for (const engine::Json& a : *list) {
        auto app = std::make_shared<AppItem>();
        if (a.is_object()) {
            app->AppTitle = text_of(a, "AppTitle");
            app->AppDescription = text_of(a, "AppDescription");
            app->Id = text_of(a, "Id");
            if (auto urls = a.find("IconUrl"); urls != a.end() && urls->is_array())
                for (const engine::Json& u : *urls) app->IconUrl.push_back(u.is_string() ? u.get<std::string>() : "");
            if (auto p = a.find("m_Probability"); p != a.end() && p->is_object())
                if (auto w = p->find("m_ChanceWeight"); w != p->end() && w->is_number())
                    app->m_Probability.m_ChanceWeight = w->get<float>();
        }
        out.Items.push_back(std::move(app));
    }
    out.AppsCount = static_cast<int>(out.Items.size());
    return true;
}

engine::Routine InHouseManager::OnResponse(std::string text) {
    std::string error;
    CrossPromoDescriptor parsed;
    if (!ParseDescriptor(text, std::string(KEY_APPLIST) + GetPlatformSuffix(), parsed, error)) {
        engine::Log::Error("In-house catalogue " + DescriptorUrl + ": " + error);
        co_return;
    }
    // Copies pointers, not apps: descriptor and Apps share the same AppItem objects, so loaded
    // pictures and computed chances show in both.
    descriptor = parsed;
    for (int i = 0; i < parsed.AppsCount; ++i) {
        std::shared_ptr<AppItem> app = parsed.Items[static_cast<size_t>(i)];
        RoutineWithData data;
        co_await LoadPictures(app, data);
        if (!data.result) {
            engine::Log::Warning("Failed to load image for app");
            continue;
        }
        if (!isAppInstalled(app->Id)) Apps.push_back(app);
    }
}

// The result starts false so that each early exit reports failure; one bad picture rejects the
// whole app. An empty IconUrl skips the loop and succeeds with no pictures.
engine::Routine InHouseManager::LoadPictures(std::shared_ptr<AppItem> app, RoutineWithData& data) {
    data.result = false;
    engine::HttpOptions options;
    options.maxBodyBytes = static_cast<size_t>(MaxPictureBytes);
    for (size_t j = 0; j < app->IconUrl.size(); ++j) {
        const std::string url = ResolveLink(DescriptorUrl, app->IconUrl[j]);
        if (url.empty()) {
            engine::Log::Error("Failed to download image: " + app->IconUrl[j] + " is not a picture this catalogue may name");
            co_return;
        }
        auto request = engine::Http::Get(world(), url, options);
        co_await Done(request.get());
        if (!request->ok) {
            engine::Log::Error("Failed to download image: " + request->error);
            co_return;
        }
        std::string error;
        auto texture = engine::DecodePicture(request->body, app->Id + " " + std::to_string(j), error);
        if (!texture) {
            engine::Log::Error("Failed to create sprite from downloaded texture. (" + app->IconUrl[j] + ": " + error + ")");
            co_return;
        }
        // Sized for all the links at the first success, so AdImage[j] matches IconUrl[j]. If the
        // second of three fails, the app keeps one sprite and two nulls in descriptor and never
        // enters Apps.
        if (app->AdImage.empty()) app->AdImage.resize(app->IconUrl.size());
        const engine::Rect whole{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
        app->AdImage[j] = engine::Sprite::Create(texture->name(), texture, whole, {0.5f, 0.5f});
    }
    data.result = true;
}

bool InHouseManager::isAppInstalled(const std::string& id) {
    return engine::InstalledApps::Of(world()).IsInstalled(id);
}

std::shared_ptr<AppItem> InHouseManager::GetRandomAd() {
    if (Apps.empty()) return nullptr;
    float total = 0;
    for (auto& app : Apps) {
        AdWeight& w = app->m_Probability;
        if (w.m_ChanceWeight < 0) {
            w.m_ChanceWeight = 0;
            continue;
        }
        w.m_ChanceRangeFrom = total;
        total += w.m_ChanceWeight;
        w.m_ChanceRangeTo = total;
    }
    // All weights zero: no percentages to speak of (instead of dividing by zero).
    for (auto& app : Apps)
        app->m_Probability.m_ChancePercent = total > 0 ? app->m_Probability.m_ChanceWeight / total * 100 : 0;
    // Both comparisons below are strict, so a zero-weight app's empty range cannot match. A draw
    // exactly on a boundary, or a total of zero, falls through to the first app.
    const float r = engine::Random::Range(0.0f, total);
    for (auto& app : Apps)
        if (app->m_Probability.m_ChanceRangeFrom < r && r < app->m_Probability.m_ChanceRangeTo) return app;
    return Apps.front();
}
