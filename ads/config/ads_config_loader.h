#pragma once
// The configuration loader: overlays the records with the packaged text files and then, when a
// download link is configured, with the remote ids file.
//
// Packaged text file (content/ads/<name>.txt): one setting per line, "Name X:X value"; each line
// is trimmed, a line that splits at "X:X" into exactly two pieces sets the field named by the
// first (trimmed, case-sensitive) to the second (trimmed). Every other line is ignored.
//
// Remote ids file: a JSON object whose member "Android" is an array of entries; each entry's
// members are read as text (numbers and booleans by their text form, missing ones as ""),
// applied one after the other in array order.
#include <memory>
#include <string>

#include "ads/config/ads_config.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "engine/core/singleton.h"

// A packaged text file (content/ads/<name>.txt).
struct AdsTextFile : engine::Asset {
    std::string text;
};

class AdsConfigLoader : public engine::Component {
public:
    static constexpr const char* KEY_ANDROID = "Android";
    static constexpr const char* KEY_IOS = "iOS";

    // One entry of the ids file; every member starts empty.
    struct AdIdsData {
        std::string BannerID, AppOpenID, InterstitialID, RewardedID, RewardedInterstitial, NativeBanner,
            AdmobAppID, MAXBannerID, MAXAppOpenID, MAXInterstitialID, MAXRewardedID, MAXNativeBannerID,
            LevelPlayKey, DisableAdsVersion, DisableInHouse, IconLink, RenderLink, LatestVersion,
            ShowAds50Percent;
    };

    static void Bind(engine::Binder<AdsConfigLoader>& b);

    static inline engine::Ref<AdsConfigLoader> Instance;
    static AdsConfigLoader* GetInstance() { return engine::LookupSingleton(Instance); }

    // Exists: the object and every field set from the scene. The records are shared assets.
    void Awake() override { engine::ClaimSingletonIfEmpty(Instance, this); }
    // Text files, then the download when AdIdsJson is set.
    void Start() override;

    void LoadIds();
    static void LoadIdsFromTextFile(const AdsTextFile* textFile, AdsConfigBase& config);
    static void LoadIdsFromText(const std::string& text, AdsConfigBase& config);
    static void SetField(AdsConfigBase& config, const std::string& fieldName, const std::string& value);
    engine::Routine DownloadAdIdsFile();
    // Applies a downloaded ids file's text: its "Android" entries in order. A text that is not
    // JSON, or has no such array, applies nothing; each fault is one error line.
    void ApplyIdsFile(const std::string& body);
    static AdIdsData parseIDs(const engine::Json& node);
    // False when the entry stopped the file (a bad DisableInHouse or LatestVersion).
    bool AssignIds(const AdIdsData& data);
    void UpdateInhouseURL();

    std::shared_ptr<AdsConfigIOS> adsConfigIOS;
    std::shared_ptr<AdsConfigAndroid> adsConfigAndroid;
    std::shared_ptr<AdsTextFile> iOSIdsTextFile;
    std::shared_ptr<AdsTextFile> androidIdsTextFile;
    std::string AdIdsJson;
    // The download's limits (settings of the template).
    float DownloadTimeout = 10;
    int MaxDownloadBytes = 1 << 20;

    bool downloadFinished = false;  // the routine has ended, however it went
};

void RegisterAdsTextFiles();
