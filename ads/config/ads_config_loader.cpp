/*
 * Fills the shared ad configuration records at start: first from packaged text files, then, if the
 * Android record holds a link, from a downloaded JSON file whose entries overwrite the Android
 * record. Text lines go through SetField, which finds fields by name, while parseIDs turns each
 * JSON entry into plain text members and AssignIds writes them out. AssignIds also sets flags on
 * AdsManager and calls hooks, so that the adapters and in-house ads can pick up the new values.
 * The record has to be written before those hooks run.
 */
#include "ads/config/ads_config_loader.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <sstream>

#include "ads/config/ads_network_hooks.h"
#include "ads/consent/version_checker.h"
#include "ads/helpers/native_ads_manager.h"
#include "ads/mediation/ads_manager.h"
#include "ads/helpers/log_text.h"
#include "engine/core/json_depth.h"
#include "engine/core/log.h"
#include "engine/platform/app_info.h"
#include "engine/platform/http.h"

namespace {

std::string Trim(const std::string& s) {
    const char* ws = " \t\r\n\f\v";
    const size_t b = s.find_first_not_of(ws);
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

// A decimal integer with optional surrounding white space and sign, in the 32-bit range.
bool ParseInt32(const std::string& text, int& out) {
    const std::string t = Trim(text);
    if (t.empty()) return false;
    size_t i = (t[0] == '+' || t[0] == '-') ? 1 : 0;
    if (i == t.size()) return false;
    for (size_t k = i; k < t.size(); ++k)
        if (t[k] < '0' || t[k] > '9') return false;
    // errno is cleared because strtoll sets it on overflow but does not reset it on success. Too
    // many digits for long long give ERANGE, while 2147483648 fits there but exceeds INT_MAX; both
    // are refused, and out keeps its old value.
    errno = 0;
    const long long v = std::strtoll(t.c_str(), nullptr, 10);
    if (errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

// Gives each JSON value a text form, with "" for a missing or null member. The number 1 and the
// text "1" both give "1"; a boolean true gives "True", which neither equals "1" nor parses as an
// integer.
std::string MemberText(const engine::Json& node, const char* name) {
    auto it = node.find(name);
    if (it == node.end() || it->is_null()) return "";
    if (it->is_string()) return it->get<std::string>();
    if (it->is_boolean()) return it->get<bool>() ? "True" : "False";
    return it->dump();
}

// A catalogue link from the ids file replaces the old one only when it is a network link (or
// empty, for no catalogue): a downloaded file must never point the game at a file of this machine.
void AcceptLink(const char* name, const std::string& value, std::string& field) {
    if (value.empty() || engine::Http::IsNetworkUrl(value)) {
        field = value;
        return;
    }
    engine::Log::Error(std::string("The ids file's ") + name + " '" + LogText(value) +
                       "' is not an http or https link; the in-house catalogue keeps its link");
}

}  // namespace

void AdsConfigLoader::Bind(engine::Binder<AdsConfigLoader>& b) {
    b.Field("adsConfigIOS", &AdsConfigLoader::adsConfigIOS);
    b.Field("adsConfigAndroid", &AdsConfigLoader::adsConfigAndroid);
    b.Field("iOSIdsTextFile", &AdsConfigLoader::iOSIdsTextFile);
    b.Field("androidIdsTextFile", &AdsConfigLoader::androidIdsTextFile);
    b.Field("AdIdsJson", &AdsConfigLoader::AdIdsJson);
    b.Field("DownloadTimeout", &AdsConfigLoader::DownloadTimeout);
    b.Field("MaxDownloadBytes", &AdsConfigLoader::MaxDownloadBytes);
    b.Method("LoadIds", &AdsConfigLoader::LoadIds);
    b.Method("UpdateInhouseURL", &AdsConfigLoader::UpdateInhouseURL);
}

void AdsConfigLoader::Start() {
    LoadIds();
    // Read after LoadIds because the text files write to the same record. The record's link
    // replaces whatever AdIdsJson held, and without a record it becomes empty.
    AdIdsJson = adsConfigAndroid ? adsConfigAndroid->JsonLink : "";
    if (AdIdsJson.empty()) {
        downloadFinished = true;
        return;
    }
    StartRoutine(DownloadAdIdsFile());
}

void AdsConfigLoader::LoadIds() {
    if (adsConfigIOS) LoadIdsFromTextFile(iOSIdsTextFile.get(), *adsConfigIOS);
    if (adsConfigAndroid) LoadIdsFromTextFile(androidIdsTextFile.get(), *adsConfigAndroid);
}

void AdsConfigLoader::LoadIdsFromTextFile(const AdsTextFile* textFile, AdsConfigBase& config) {
    if (textFile) LoadIdsFromText(textFile->text, config);
}

void AdsConfigLoader::LoadIdsFromText(const std::string& text, AdsConfigBase& config) {
    static const std::string kSeparator = "X:X";
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line, '\n')) {
        line = Trim(line);
        std::vector<std::string> pieces;
        size_t from = 0;
        // Cuts the line at each separator. "BannerID X:X abc" gives "BannerID " and " abc"; no
        // separator gives one piece and two separators give three, and both kinds of line are
        // skipped. "BannerID X:X" gives an empty second piece and so empties the field.
        for (size_t at; (at = line.find(kSeparator, from)) != std::string::npos; from = at + kSeparator.size())
            pieces.push_back(line.substr(from, at - from));
        pieces.push_back(line.substr(from));
        if (pieces.size() != 2) continue;
        SetField(config, Trim(pieces[0]), Trim(pieces[1]));
    }
}

void AdsConfigLoader::SetField(AdsConfigBase& config, const std::string& fieldName, const std::string& value) {
    try {
        auto field = config.FindField(fieldName);
        if (std::holds_alternative<std::monostate>(field)) {
            engine::Log::Error("Field " + fieldName + " not found in AdsConfig");
            return;
        }
        if (auto* s = std::get_if<std::string*>(&field)) {
            **s = value;
        } else if (auto* i = std::get_if<int*>(&field)) {
            // Parsed into a local first, so a bad number leaves the field as it was.
            int v = 0;
            if (ParseInt32(value, v)) **i = v;
            else engine::Log::Error("Failed to parse '" + value + "' as an integer for field " + fieldName);
        }
        // Other fields (the build's signing password) are left as they are, without a message.
    } catch (const std::exception& e) {
        engine::Log::Error("Error setting field " + fieldName + ": " + e.what());
    }
}

engine::Routine AdsConfigLoader::DownloadAdIdsFile() {
    engine::HttpOptions options;
    options.timeoutSeconds = DownloadTimeout;
    // A negative limit would turn into a huge one when cast to the unsigned size_t, so zero and
    // below are passed as 0.
    options.maxBodyBytes = MaxDownloadBytes > 0 ? static_cast<size_t>(MaxDownloadBytes) : 0;
    auto req = engine::Http::Get(world(), AdIdsJson, options);
    // A raw pointer in the wait: g++ 12 releases a shared_ptr captured in a co_await temporary
    // one time too many.
    const engine::HttpRequest* pending = req.get();
    co_await engine::WaitUntil([pending] { return pending->done; });
    // Set before the result is looked at, so the flag tells that the download has ended, not that
    // it succeeded.
    downloadFinished = true;
    if (!req->ok) {
        LoadIds();
        engine::Log::Error("Error downloading JSON file: " + req->error);
        co_return;
    }
    ApplyIdsFile(req->body);
}

void AdsConfigLoader::ApplyIdsFile(const std::string& body) {
    const std::string platformKey = KEY_ANDROID;
    if (std::string deep = engine::JsonDepthError(body); !deep.empty()) {
        engine::Log::Error("The ids file " + LogText(AdIdsJson) + " is not valid JSON: " + deep + "; the local ids stand");
        return;
    }
    engine::Json root = engine::Json::parse(body, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        engine::Log::Error("The ids file is not a JSON object; the local ids stand");
        return;
    }
    auto list = root.find(platformKey);
    if (list == root.end() || !list->is_array()) {
        engine::Log::Error("The ids file has no \"" + platformKey + "\" array; the local ids stand");
        return;
    }
    // Each entry overwrites the ids of the one before, so the last applied entry decides. When
    // AssignIds returns false the loop ends, and what was written up to that point stays.
    for (const auto& entry : *list) {
        if (!entry.is_object()) continue;
        if (!AssignIds(parseIDs(entry))) break;
    }
}

AdsConfigLoader::AdIdsData AdsConfigLoader::parseIDs(const engine::Json& node) {
    AdIdsData d;
    if (!node.is_object()) return d;
// The macro uses one name both as the struct member and as the JSON key, so the two must be
// spelled alike. MAXSDKKey is not in the list, so the ids file cannot change it.
#define READ(f) d.f = MemberText(node, #f);
    READ(BannerID) READ(AppOpenID) READ(InterstitialID) READ(RewardedID) READ(RewardedInterstitial)
    READ(NativeBanner) READ(AdmobAppID) READ(MAXBannerID) READ(MAXAppOpenID) READ(MAXInterstitialID)
    READ(MAXRewardedID) READ(MAXNativeBannerID) READ(LevelPlayKey) READ(DisableAdsVersion)
    READ(DisableInHouse) READ(IconLink) READ(RenderLink) READ(LatestVersion) READ(ShowAds50Percent)
#undef READ
    return d;
}

bool AdsConfigLoader::AssignIds(const AdIdsData& data) {
    auto& hooks = AdsNetworkHooks::Of(world());
    AdsManager* ads = AdsManager::GetInstance();
    // Ids are copied as they come, and a missing member arrives as "". An entry without RewardedID
    // therefore empties the record's RewardedID instead of keeping the packaged one.
    if (AdsConfigAndroid* c = adsConfigAndroid.get()) {
        c->BannerID = data.BannerID;
        c->AppOpenID = data.AppOpenID;
        c->InterstitialID = data.InterstitialID;
        c->RewardedID = data.RewardedID;
        c->RewardedInterstitial = data.RewardedInterstitial;
        c->NativeBanner = data.NativeBanner;
        c->AdmobAppID = data.AdmobAppID;
        c->MAXBannerID = data.MAXBannerID;
        c->MAXAppOpenID = data.MAXAppOpenID;
        c->MAXInterstitialID = data.MAXInterstitialID;
        c->MAXRewardedID = data.MAXRewardedID;
        c->MAXNativeBannerID = data.MAXNativeBannerID;
        c->LevelPlayKey = data.LevelPlayKey;
        AcceptLink("IconLink", data.IconLink, c->IconLink);
        AcceptLink("RenderLink", data.RenderLink, c->RenderLink);
    }
    if (ads) ads->ShowAds50Percent = data.ShowAds50Percent == "1";
    // Runs after the record is written, because the MAX adapter takes its own copies of the ids at
    // this point.
    AdsNetworkHooks::Call(hooks.MaxGetIds);
    UpdateInhouseURL();
    // Versions are compared as exact text, so "1.2" does not match "1.2.0". An entry that does not
    // match clears Disable, so a later entry can undo what an earlier one set.
    if (data.DisableAdsVersion == engine::Platform::Of(world()).app.version) {
        if (ads) ads->Disable = true;
        if (NativeAdsManager* n = NativeAdsManager::GetInstance()) n->CanShowBanner = false;
        AdsNetworkHooks::Call(hooks.HideAdmobBanner);
        AdsNetworkHooks::Call(hooks.HideLevelPlayBanner);
        AdsNetworkHooks::Call(hooks.HideMaxBanner);
    } else if (ads) {
        ads->Disable = false;
    }
    int disableInHouse = 0;
    // Each entry needs an integer here: a missing member is "" and fails to parse, which ends the
    // file, though the ids written above stay. The value 1 sets DisableInhouse and any other
    // integer clears it.
    if (!ParseInt32(data.DisableInHouse, disableInHouse)) {
        engine::Log::Error("Bad DisableInHouse value '" + LogText(data.DisableInHouse) + "' in the ids file: the rest of the file is skipped");
        return false;
    }
    if (ads) ads->DisableInhouse = disableInHouse == 1;
    // An empty LatestVersion skips the check, as does an absent VersionChecker, and the entry
    // still counts as applied.
    if (!data.LatestVersion.empty()) {
        VersionChecker* v = VersionChecker::GetInstance();
        if (v && !v->CheckVersion(data.LatestVersion)) {
            engine::Log::Error("Bad LatestVersion '" + LogText(data.LatestVersion) + "' in the ids file: the rest of the file is skipped");
            return false;
        }
    }
    return true;
}

void AdsConfigLoader::UpdateInhouseURL() {
    auto& hooks = AdsNetworkHooks::Of(world());
    AdsNetworkHooks::Call(hooks.InitInHouseIcon);
    AdsNetworkHooks::Call(hooks.InitInHouseRender);
}

namespace {
// Returns null when the file cannot be opened, which LoadIdsFromTextFile treats as nothing to
// apply. Binary mode keeps carriage returns; Trim removes them from the line ends later.
std::shared_ptr<AdsTextFile> LoadTextFile(const std::string& name) {
    const std::string path = AdsContentFolder() + "/" + name + ".txt";
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    std::stringstream ss;
    ss << in.rdbuf();
    auto file = std::make_shared<AdsTextFile>();
    file->SetName(name);
    file->text = ss.str();
    return file;
}
}  // namespace

// Makes LoadTextFile the default loader for AdsTextFile, so an asset named "ids" is read from
// ids.txt in the ads content folder.
void RegisterAdsTextFiles() { engine::AssetLibrary::SetDefaultLoader<AdsTextFile>(&LoadTextFile); }
