/*
 * Looks up configuration fields by name and fills whole records from JSON files. One macro lists
 * the shared text fields, and both the lookup and the name list expand it, so they cannot drift
 * apart. The asset library calls LoadConfig, which reads the file, checks and parses it, and
 * passes the object to ReadAdsConfig.
 */
#include "ads/config/ads_config.h"

#include <fstream>
#include <sstream>

#include "engine/core/json_depth.h"
#include "engine/core/log.h"

namespace {
// A shared text field added to the record must be added here too, or it can be neither found by
// name nor listed.
#define ADS_TEXT_FIELDS(X)                                                                                     \
    X(BannerID) X(AppOpenID) X(InterstitialID) X(RewardedID) X(RewardedInterstitial) X(NativeBanner)           \
    X(AdmobAppID) X(MAXBannerID) X(MAXAppOpenID) X(MAXInterstitialID) X(MAXRewardedID) X(MAXNativeBannerID)   \
    X(MAXSDKKey) X(LevelPlayKey) X(AppName) X(PackageName) X(Version) X(Policy) X(JsonLink) X(IconLink)       \
    X(RenderLink)
}  // namespace

AdsConfigBase::FieldPtr AdsConfigBase::FindField(const std::string& name) {
#define X(f) \
    if (name == #f) return &f;
    ADS_TEXT_FIELDS(X)
#undef X
    return std::monostate{};
}

std::vector<std::string> AdsConfigBase::FieldNames() const {
    return {
#define X(f) #f,
        ADS_TEXT_FIELDS(X)
#undef X
    };
}

// The record's own names are tried before the shared ones. The cast on the password matters: a
// plain address would select the std::string* alternative and make the field writable by name.
AdsConfigBase::FieldPtr AdsConfigAndroid::FindField(const std::string& name) {
    if (name == "BundleCode") return &BundleCode;
    if (name == "KeystoreName") return &KeystoreName;
    // The signing password belongs to the build; at run time the field takes nothing.
    if (name == "KeystorePassword") return static_cast<const void*>(&KeystorePassword);
    return AdsConfigBase::FindField(name);
}

std::vector<std::string> AdsConfigAndroid::FieldNames() const {
    auto names = AdsConfigBase::FieldNames();
    names.insert(names.end(), {"BundleCode", "KeystoreName", "KeystorePassword"});
    return names;
}

AdsConfigBase::FieldPtr AdsConfigIOS::FindField(const std::string& name) {
    if (name == "BundleCode") return &BundleCode;
    if (name == "APPID") return &APPID;
    return AdsConfigBase::FindField(name);
}

std::vector<std::string> AdsConfigIOS::FieldNames() const {
    auto names = AdsConfigBase::FieldNames();
    names.insert(names.end(), {"BundleCode", "APPID"});
    return names;
}

// Goes through every member and gathers all problems, so one run reports them together, joined by
// "; ". Valid fields are written even when others fail, and error is left untouched on success.
bool ReadAdsConfig(const engine::Json& j, AdsConfigBase& config, std::string& error) {
    if (!j.is_object()) {
        error = "expected an object of field names and values";
        return false;
    }
    std::string problems;
    auto problem = [&](const std::string& p) { problems += (problems.empty() ? "" : "; ") + p; };
    for (const auto& [name, value] : j.items()) {
        auto field = config.FindField(name);
        if (auto* s = std::get_if<std::string*>(&field)) {
            if (value.is_string()) **s = value.get<std::string>();
            else problem("field " + name + ": expected text");
        } else if (auto* i = std::get_if<int*>(&field)) {
            // A fraction such as 1.0 is refused, and so is 3000000000, which does not fit in 32
            // bits.
            if (value.is_number_integer() && std::in_range<int>(value.get<long long>())) **i = value.get<int>();
            else problem("field " + name + ": expected a 32-bit integer");
        } else if (std::holds_alternative<const void*>(field)) {
            problem("field " + name + " is a build setting and is not read from data");
        } else {
            problem("unknown field " + name);
        }
    }
    if (!problems.empty()) error = problems;
    return problems.empty();
}

namespace {
template <class T>
std::shared_ptr<T> LoadConfig(const std::string& name) {
    const std::string path = AdsContentFolder() + "/" + name + ".json";
    std::ifstream in(path);
    if (!in) {
        engine::Log::Error("Ads configuration " + name + " not found at " + path);
        return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    // The depth check works on the raw text, so a file that fails it never reaches the parser.
    if (std::string deep = engine::JsonDepthError(text); !deep.empty()) {
        engine::Log::Error("Ads configuration " + path + " is not valid JSON: " + deep);
        return nullptr;
    }
    // With exceptions turned off, a syntax error comes back as a discarded value, tested next.
    engine::Json j = engine::Json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        engine::Log::Error("Ads configuration " + path + " is not JSON");
        return nullptr;
    }
    auto config = std::make_shared<T>();
    config->SetName(name);
    std::string error;
    if (!ReadAdsConfig(j, *config, error)) {
        engine::Log::Error("Ads configuration " + path + ": " + error);
        // A single bad field rejects the whole record, including the fields already filled.
        return nullptr;
    }
    return config;
}
}  // namespace

namespace {
// A static inside the function is built on first use, so the folder can be set before other
// globals are ready.
std::string& FolderSlot() {
    static std::string folder;
    return folder;
}
}  // namespace

// Setting an empty folder brings back the default.
std::string AdsContentFolder() { return FolderSlot().empty() ? engine::DefaultAssetFolder("ads") : FolderSlot(); }
void SetAdsContentFolder(std::string folder) { FolderSlot() = std::move(folder); }

void RegisterAdsConfigAssets() {
    engine::AssetLibrary::SetDefaultLoader<AdsConfigAndroid>(&LoadConfig<AdsConfigAndroid>);
    engine::AssetLibrary::SetDefaultLoader<AdsConfigIOS>(&LoadConfig<AdsConfigIOS>);
}
