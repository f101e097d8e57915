#pragma once
// The studio's app catalogue for the in-house ads. Each instance reads one catalogue (icon
// pictures or render pictures), downloads every app's pictures one app and one picture at a
// time, keeps the apps that are not installed, and picks one by weight when a view asks.
//
// Catalogue file: a JSON object whose member "AppsList-Android" is an array of apps, each with
// "AppTitle", "AppDescription", "IconUrl" (array of picture URLs), "Id" (the package name) and
// "m_Probability": {"m_ChanceWeight": number}. Missing texts read as empty, a missing array as
// empty, a missing or non-numeric weight as 0; other members are ignored.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/config/ads_config.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "engine/render/sprite.h"

enum class InHouseImageType { Icon = 0, Render = 1 };
TTU_ENUM_NAMES(InHouseImageType, "Icon", "Render");

struct AdWeight {
    float m_ChanceWeight = 0;
    float m_ChanceRangeFrom = 0;
    float m_ChanceRangeTo = 0;
    float m_ChancePercent = 0;
};

struct AppItem {
    std::string AppTitle;
    std::string AppDescription;
    std::vector<std::string> IconUrl;
    std::string Id;
    std::vector<std::shared_ptr<engine::Sprite>> AdImage;
    AdWeight m_Probability;
};

struct CrossPromoDescriptor {
    int AppsCount = 0;
    std::vector<std::shared_ptr<AppItem>> Items;
};

// The result a step routine left behind, for the routine that awaited it.
struct RoutineWithData {
    bool result = false;
};

// Where a catalogue's link leads. `base` is the address of the catalogue the link was read
// from, empty for a link of the configuration. A link of the configuration without a scheme
// names a file of the package's content folder. A catalogue from the network may name network
// pictures only (http or https, whatever their case; a relative link resolves against the
// catalogue's address); a catalogue of the game's content may name network pictures and files
// beside itself. Empty when the link may not be followed.
std::string ResolveCatalogueLink(const std::string& base, const std::string& link);

class InHouseManager : public engine::Component {
public:
    static void Bind(engine::Binder<InHouseManager>& b) {
        b.Field("ImageType", &InHouseManager::ImageType);
        b.Field("DescriptorUrl", &InHouseManager::DescriptorUrl);
        b.Field("MaxPictureBytes", &InHouseManager::MaxPictureBytes, 1, 64 << 20);
        b.Method("Init", &InHouseManager::Init);
        b.Method("GetPlatformSuffix", &InHouseManager::GetPlatformSuffix);
    }
    static constexpr const char* KEY_APPLIST = "AppsList";
    static constexpr const char* KEY_ANDROID = "-Android";
    static constexpr const char* KEY_IOS = "-iOS";

    // Takes the configuration and starts reading the catalogue.
    void Start() override;
    void OnDestroy() override;

    // Reads the link for this instance's type again, empties Apps and starts a download. A
    // download already running is stopped first, so only the new catalogue's apps are listed.
    void Init();
    std::shared_ptr<AppItem> GetRandomAd();
    bool isAppInstalled(const std::string& id);
    std::string GetPlatformSuffix() const { return KEY_ANDROID; }

    // Parses a catalogue text; false with the reader's error when it is no JSON object. An app
    // whose weight is not finite or beyond kMaxWeight either way is left out, with one line
    // saying so added to `refused`.
    static bool ParseDescriptor(const std::string& text, const std::string& listName, CrossPromoDescriptor& out,
                                std::string& error, std::vector<std::string>* refused = nullptr);
    static constexpr double kMaxWeight = 1000000;

    InHouseImageType ImageType = InHouseImageType::Icon;
    std::shared_ptr<AdsConfigAndroid> ads;
    std::string DescriptorUrl;
    CrossPromoDescriptor descriptor;
    std::vector<std::shared_ptr<AppItem>> Apps;
    int MaxPictureBytes = 4 << 20;  // a larger picture is refused unread

private:
    engine::Routine DownloadDescriptor(std::string url);
    engine::Routine OnResponse(std::string text, std::string url);
    // `catalogueUrl`: where the app's catalogue came from, which its relative links resolve against.
    engine::Routine LoadPictures(std::shared_ptr<AppItem> app, std::string catalogueUrl, RoutineWithData& data);

    engine::RoutineId download_ = 0;  // the catalogue download under way
};
