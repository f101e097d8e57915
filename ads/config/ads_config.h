#pragma once
// The package's configuration records, one per platform: ad units, network keys, store
// identifiers and links. Data assets (content/ads/<name>.json, fields by name), overlaid at start
// by the packaged text files and the remote ids file (AdsConfigLoader).
//
// Every text starts as the placeholder "default", which is no valid identifier. The running
// desktop and headless builds read only AdsConfigAndroid; AdsConfigIOS is kept for the iOS build.
//
// KeystorePassword is a build-signing setting kept by the build (the CMake cache variable
// TTU_KEYSTORE_PASSWORD): the run-time record never holds it, and nothing at run time sets,
// logs or shows it.
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/registry.h"

inline constexpr const char* kAdsConfigPlaceholder = "default";
// The studio's privacy-policy page.
inline constexpr const char* kAdsDefaultPolicyUrl = "https://quillo.games/privacy-policy";

// The fields both records share.
struct AdsConfigBase : engine::Asset {
    std::string BannerID = kAdsConfigPlaceholder;
    std::string AppOpenID = kAdsConfigPlaceholder;
    std::string InterstitialID = kAdsConfigPlaceholder;
    std::string RewardedID = kAdsConfigPlaceholder;
    std::string RewardedInterstitial = kAdsConfigPlaceholder;
    std::string NativeBanner = kAdsConfigPlaceholder;
    std::string AdmobAppID = kAdsConfigPlaceholder;
    std::string MAXBannerID = kAdsConfigPlaceholder;
    std::string MAXAppOpenID = kAdsConfigPlaceholder;
    std::string MAXInterstitialID = kAdsConfigPlaceholder;
    std::string MAXRewardedID = kAdsConfigPlaceholder;
    std::string MAXNativeBannerID = kAdsConfigPlaceholder;
    std::string MAXSDKKey = kAdsConfigPlaceholder;
    std::string LevelPlayKey = kAdsConfigPlaceholder;  // empty switches every LevelPlay format off
    std::string AppName = kAdsConfigPlaceholder;
    std::string PackageName = kAdsConfigPlaceholder;    // store package identifier (rate-us, more games)
    std::string Version = kAdsConfigPlaceholder;        // as entered; comparisons use the installed build's
    std::string Policy = kAdsDefaultPolicyUrl;
    std::string JsonLink;    // the remote ids file; empty: no download
    std::string IconLink;    // in-house catalogue for icon-type ads
    std::string RenderLink;  // in-house catalogue for picture-type ads

    // A field by its exact, case-sensitive name: text, a 32-bit integer, or none of those (a
    // field the record has but that cannot be set by name). Null variant: no such field.
    using FieldPtr = std::variant<std::monostate, std::string*, int*, const void*>;
    virtual FieldPtr FindField(const std::string& name);
    virtual std::vector<std::string> FieldNames() const;
};

struct AdsConfigAndroid : AdsConfigBase {
    int BundleCode = 1;
    std::string KeystoreName = kAdsConfigPlaceholder;
    // Always empty at run time (see above); present so the record has the signing field's name.
    std::string KeystorePassword;

    FieldPtr FindField(const std::string& name) override;
    std::vector<std::string> FieldNames() const override;
};

struct AdsConfigIOS : AdsConfigBase {
    std::string BundleCode = "0";
    std::string APPID = kAdsConfigPlaceholder;

    FieldPtr FindField(const std::string& name) override;
    std::vector<std::string> FieldNames() const override;
};

// Fills a record from a data asset's JSON object (field name -> text, or number for an integer
// field). Unknown names and wrong types are errors naming the field; false when any was found.
bool ReadAdsConfig(const engine::Json& j, AdsConfigBase& config, std::string& error);

// Registers the loaders of both record types (content/ads/<name>.json).
void RegisterAdsConfigAssets();

// Where the package's data assets and text files are read from: <content>/ads (set by the
// bootstrap from the world's content folder; $TTU_CONTENT_DIR/ads or content/ads until then).
std::string AdsContentFolder();
void SetAdsContentFolder(std::string folder);
