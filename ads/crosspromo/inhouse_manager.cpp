/*
 * Fetches a catalogue of apps, loads their pictures and picks one listed app at random by weight.
 * Init starts one download routine; it awaits OnResponse, which parses the text and awaits
 * LoadPictures for one app after another. Apps fills up while that goes on, so GetRandomAd may be
 * asked when the list is empty or half built. Every address, of the catalogue or of a picture,
 * goes through ResolveCatalogueLink, whose answer depends on where the link was read.
 */
#include "ads/crosspromo/inhouse_manager.h"

#include "ads/config/ads_config_loader.h"
#include "ads/config/ads_network_hooks.h"
#include "ads/helpers/log_text.h"
#include "engine/core/json_depth.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/http.h"
#include "engine/platform/installed_apps.h"
#include "engine/platform/picture_decoder.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {
// A request's completion as a wait. The routine's own handle keeps the request alive; the wait
// holds a plain pointer, as a shared handle in the awaited expression is released twice by g++ 12.
engine::WaitUntil Done(const engine::HttpRequest* request) {
    return engine::WaitUntil([request] { return request->done; });
}

// The link's scheme, lower case, when it starts with one ("HTTPS:" gives "https"); else empty.
std::string SchemeOf(const std::string& link) {
    size_t i = 0;
    // The casts matter: isalnum on a negative char is undefined, and link bytes above 127 may be
    // negative.
    while (i < link.size() && (std::isalnum(static_cast<unsigned char>(link[i])) || link[i] == '+' || link[i] == '-' || link[i] == '.'))
        ++i;
    // The run must end at a ':' and start with a letter. "icons/a.png" stops at '/', so it has no
    // scheme, and "1a:b" is turned down for its digit.
    if (i == 0 || i >= link.size() || link[i] != ':' || !std::isalpha(static_cast<unsigned char>(link[0]))) return {};
    std::string scheme = link.substr(0, i);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme;
}

// A network link made absolute against the network address it was found in.
std::string AgainstNetworkBase(const std::string& base, const std::string& link) {
    const size_t schemeEnd = base.find("://") + 3;
    // A base of a bare host has no such character; the npos is brought down to the length so that
    // the cuts and the comparison below still work.
    const size_t pathStart = std::min(base.find_first_of("/?#", schemeEnd), base.size());
    // Tested before the single '/', which would match too. The cut keeps the scheme and its colon:
    // 8 - 2 = 6 characters, "https:".
    if (link.rfind("//", 0) == 0) return base.substr(0, schemeEnd - 2) + link;
    if (link.rfind("/", 0) == 0) return base.substr(0, pathStart) + link;
    // The base's folder: up to its last '/' before any query or fragment.
    const std::string path = base.substr(0, std::min(base.find_first_of("?#", schemeEnd), base.size()));
    const size_t slash = path.rfind('/');
    // When the last '/' lies before pathStart it belongs to "://", so the base has no folder and
    // the link goes straight below the host.
    return (slash == std::string::npos || slash < pathStart ? path + "/" : path.substr(0, slash + 1)) + link;
}

}  // namespace

std::string ResolveCatalogueLink(const std::string& base, const std::string& link) {
    const std::string scheme = SchemeOf(link);
    if (base.empty()) {
        // A link from the configuration, which only the game's content or a checked download set.
        if (!scheme.empty()) return link;
        // A file address needs an absolute path, so a relative content folder is put behind the
        // working directory. If realpath fails, the folder stays relative.
        std::string folder = AdsContentFolder();
        if (!folder.empty() && folder[0] != '/') {
            // Given a null buffer, realpath allocates the result itself, and it has to be released
            // with free.
            if (char* cwd = realpath(".", nullptr)) {
                folder = std::string(cwd) + "/" + folder;
                free(cwd);
            }
        }
        return "file://" + folder + "/" + link;
    }
    if (engine::Http::IsNetworkUrl(base)) {
        // A catalogue from the network names network pictures only, never a file of this machine.
        if (scheme.empty()) return link.empty() ? std::string() : AgainstNetworkBase(base, link);
        return engine::Http::IsNetworkUrl(link) ? link : std::string();
    }
    // A catalogue of the game's own content: its links stand, and a relative one names a file
    // beside it.
    if (!scheme.empty()) return link;
    // Any ".." refuses the link, even inside a plain name such as "a..b.png", so no relative link
    // climbs out of the catalogue's folder.
    if (link.empty() || link.find("..") != std::string::npos) return {};
    return base.substr(0, base.rfind('/') + 1) + link;
}

void InHouseManager::Start() {
    // Without a loader, ads keeps its value; while that is null, Init uses the DescriptorUrl the
    // component was given.
    if (AdsConfigLoader* loader = AdsConfigLoader::GetInstance()) ads = loader->adsConfigAndroid;
    auto& hooks = AdsNetworkHooks::Of(world());
    engine::Ref<InHouseManager> self(this);
    // The hook can be called long after this point, so the reference is tested before each use.
    auto init = [self] {
        if (self) self->Init();
    };
    (ImageType == InHouseImageType::Icon ? hooks.InitInHouseIcon : hooks.InitInHouseRender) = init;
    Init();
}

void InHouseManager::OnDestroy() {
    auto& hooks = AdsNetworkHooks::Of(world());
    (ImageType == InHouseImageType::Icon ? hooks.InitInHouseIcon : hooks.InitInHouseRender) = nullptr;
}

void InHouseManager::Init() {
    if (ads) {
        const std::string& link = ImageType == InHouseImageType::Icon ? ads->IconLink : ads->RenderLink;
        // An empty link is passed on as it is: resolving it would give the address of the content
        // folder, while an empty address ends DownloadDescriptor at once.
        DescriptorUrl = link.empty() ? link : ResolveCatalogueLink("", link);
    }
    Apps.clear();
    // The catalogue in use is the newest: an older download still under way ends here, so that
    // none of its apps join the new list.
    if (download_) StopRoutine(download_);
    download_ = StartRoutine(DownloadDescriptor(DescriptorUrl));
}

// The address is taken by value because the routine outlives the call, and a later Init may change
// DescriptorUrl while this one waits.
engine::Routine InHouseManager::DownloadDescriptor(std::string url) {
    if (url.empty()) co_return;
    auto request = engine::Http::Get(world(), url);
    co_await Done(request.get());
    if (!request->ok) {
        engine::Log::Error("Failed to download descriptor: " + LogText(request->error));
        co_return;
    }
    // Awaited here rather than started on its own, so download_ also stands for the parsing and
    // the picture loading.
    co_await OnResponse(request->body, url);
}

bool InHouseManager::ParseDescriptor(const std::string& text, const std::string& listName, CrossPromoDescriptor& out,
                                     std::string& error, std::vector<std::string>* refused) {
    // Checked ahead of the parse, so text nested too deeply never reaches the parser.
    if (std::string deep = engine::JsonDepthError(text); !deep.empty()) {
        error = "the catalogue is not valid JSON: " + deep;
        return false;
    }
    engine::Json j = engine::Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = j.is_discarded() ? "the catalogue is not valid JSON" : "the catalogue is not a JSON object";
        return false;
    }
    // Reset only once the text is known to be an object; on failure the caller's value is
    // untouched.
    out = {};
    auto list = j.find(listName);
    if (list == j.end() || !list->is_array()) return true;
    auto text_of = [](const engine::Json& o, const char* key) {
        auto it = o.find(key);
        return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    // Counts every entry of the array, left out or not, so a message gives the position in the
    // file: with entry 0 refused, the next one is still app 1.
    size_t index = 0;
    for (const engine::Json& a : *list) {
        auto app = std::make_shared<AppItem>();
        if (a.is_object()) {
            app->AppTitle = text_of(a, "AppTitle");
            app->AppDescription = text_of(a, "AppDescription");
            app->Id = text_of(a, "Id");
            // An address that is no string is kept as an empty one. LoadPictures cannot resolve it
            // and gives up the whole app.
            if (auto urls = a.find("IconUrl"); urls != a.end() && urls->is_array())
                for (const engine::Json& u : *urls) app->IconUrl.push_back(u.is_string() ? u.get<std::string>() : "");
            if (auto p = a.find("m_Probability"); p != a.end() && p->is_object())
                if (auto w = p->find("m_ChanceWeight"); w != p->end() && w->is_number()) {
                    // Read wide first: a weight no float holds would make the sums infinite and
                    // every share of the pick a NaN.
                    const double weight = w->get<double>();
                    // Both signs are bounded: 1000000 passes and 1000001 does not. A small
                    // negative weight passes here and is set to 0 in GetRandomAd.
                    if (!std::isfinite(weight) || std::fabs(weight) > kMaxWeight) {
                        if (refused)
                            refused->push_back("app " + std::to_string(index) + " (" + LogText(app->Id) + ") left out: its weight " +
                                               LogText(w->dump()) + " is not a finite number of at most " +
                                               std::to_string(static_cast<int>(kMaxWeight)));
                        ++index;
                        continue;
                    }
                    app->m_Probability.m_ChanceWeight = static_cast<float>(weight);
                }
        }
        ++index;
        out.Items.push_back(std::move(app));
    }
    // Counts the apps kept, not those listed: three entries with one refused give 2.
    out.AppsCount = static_cast<int>(out.Items.size());
    return true;
}

engine::Routine InHouseManager::OnResponse(std::string text, std::string url) {
    std::string error;
    CrossPromoDescriptor parsed;
    std::vector<std::string> refused;
    if (!ParseDescriptor(text, std::string(KEY_APPLIST) + GetPlatformSuffix(), parsed, error, &refused)) {
        engine::Log::Error("In-house catalogue " + LogText(url) + ": " + error);
        co_return;
    }
    for (const std::string& why : refused) engine::Log::Warning("In-house catalogue " + LogText(url) + ": " + why);
    // Shares its apps with the local copy, so pictures loaded below appear here as well. After a
    // failed parse the previous catalogue stays here although Apps is already empty.
    descriptor = parsed;
    for (int i = 0; i < parsed.AppsCount; ++i) {
        std::shared_ptr<AppItem> app = parsed.Items[static_cast<size_t>(i)];
        // Lives in this routine's frame, which stays suspended while LoadPictures writes to it by
        // reference.
        RoutineWithData data;
        co_await LoadPictures(app, url, data);
        if (!data.result) {
            engine::Log::Warning("Failed to load image for app");
            continue;
        }
        // Asked after the pictures are in, so an app installed during the download is still left
        // out. Only apps with all their pictures get this far.
        if (!isAppInstalled(app->Id)) Apps.push_back(app);
    }
}

engine::Routine InHouseManager::LoadPictures(std::shared_ptr<AppItem> app, std::string catalogueUrl, RoutineWithData& data) {
    // Set first, so that each early return below reports failure. One bad picture fails the app;
    // an app with no addresses skips the loop and succeeds.
    data.result = false;
    engine::HttpOptions options;
    options.maxBodyBytes = static_cast<size_t>(MaxPictureBytes);
    for (size_t j = 0; j < app->IconUrl.size(); ++j) {
        // Relative to the catalogue this app came from.
        const std::string url = ResolveCatalogueLink(catalogueUrl, app->IconUrl[j]);
        if (url.empty()) {
            engine::Log::Error("Failed to download image: " + LogText(app->IconUrl[j]) + " is not a picture this catalogue may name");
            co_return;
        }
        auto request = engine::Http::Get(world(), url, options);
        co_await Done(request.get());
        if (!request->ok) {
            engine::Log::Error("Failed to download image: " + LogText(request->error));
            co_return;
        }
        std::string error;
        auto texture = engine::DecodePicture(request->body, app->Id + " " + std::to_string(j), error);
        if (!texture) {
            engine::Log::Error("Failed to create sprite from downloaded texture. (" + LogText(url) + ": " + error + ")");
            co_return;
        }
        // Sized once for all addresses, so AdImage[j] belongs to IconUrl[j].
        if (app->AdImage.empty()) app->AdImage.resize(app->IconUrl.size());
        const engine::Rect whole{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
        app->AdImage[j] = engine::Sprite::Create(texture->name(), texture, whole, {0.5f, 0.5f});
    }
    data.result = true;
}

bool InHouseManager::isAppInstalled(const std::string& id) {
    return engine::InstalledApps::Of(world()).IsInstalled(id);
}

// Lays the weights end to end as ranges and returns the app whose range holds a random number.
// Weights 1 and 3 give 0 to 1 and 1 to 4, shares of 25 and 75 percent, and 2.5 picks the second.
// The ranges are worked out on each call because Apps may have grown. Null when nothing is listed.
std::shared_ptr<AppItem> InHouseManager::GetRandomAd() {
    if (Apps.empty()) return nullptr;
    float total = 0;
    for (auto& app : Apps) {
        AdWeight& w = app->m_Probability;
        // A negative weight would pull the total back and make ranges overlap. It becomes 0 and
        // adds nothing.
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
    const float r = engine::Random::Range(0.0f, total);
    for (auto& app : Apps)
        if (app->m_Probability.m_ChanceRangeFrom < r && r < app->m_Probability.m_ChanceRangeTo) return app;
    return Apps.front();
}
