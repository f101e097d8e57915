/*
 * Makes the ads package known to the engine in one call: its assets and text files, its component
 * types under string names, and a start-up hook. Nothing is created here; the names let scenes and
 * calls by name find the types later.
 */
#include "ads/register_types.h"

#include "ads/adapters/ad_adapters.h"
#include "ads/analytics/tarn_analytics.h"
#include "ads/config/ads_config.h"
#include "ads/config/ads_config_loader.h"
#include "ads/config/ads_loader.h"
#include "ads/consent/consent_form_view.h"
#include "ads/consent/gdpr_manager.h"
#include "ads/consent/version_checker.h"
#include "ads/helpers/banner_helpers.h"
#include "ads/helpers/banner_strip.h"
#include "ads/helpers/native_ads_manager.h"
#include "ads/mediation/ads_manager.h"
#include "ads/mediation/ads_support.h"
#include "ads/notifications/notification_controller.h"
#include "ads/popups/popup_view.h"
#include "ads/crosspromo/inhouse_ads.h"
#include "ads/crosspromo/inhouse_manager.h"
#include "ads/sdk/sim_ad_screen.h"
#include "ads/sdk/sim_network.h"
#include "engine/platform/bootstrap.h"

void RegisterAdsTypes() {
    RegisterAdsConfigAssets();
    RegisterAdsTextFiles();
    RegisterAppNotifications();
    // The string is the lookup key and repeats the class name throughout this list. The compiler
    // does not compare the two, so a renamed class needs its string, and the data that uses it,
    // kept in step.
    engine::RegisterComponent<AdsManager>("AdsManager");
    engine::RegisterComponent<TarnAnalytics>("TarnAnalytics");
    engine::RegisterComponent<GoogleAdsManager>("GoogleAdsManager");
    engine::RegisterComponent<MaxAdsManager>("MaxAdsManager");
    engine::RegisterComponent<LevelPlayAdsManager>("LevelPlayAdsManager");
    // SimAdsFillLoader supplies the simulated networks with their scripts and SimAdScreen draws
    // what they show. Both reach the networks through the world, so neither refers to the other.
    engine::RegisterComponent<SimAdsFillLoader>("SimAdsFillLoader");
    engine::RegisterComponent<BannerStrip>("BannerStrip");
    engine::RegisterComponent<SimAdScreen>("SimAdScreen");
    engine::RegisterComponent<AdsConfigLoader>("AdsConfigLoader");
    engine::RegisterComponent<AdsLoader>("AdsLoader");
    engine::RegisterComponent<GDPRManager>("GDPRManager");
    engine::RegisterComponent<ConsentFormView>("ConsentFormView");
    engine::RegisterComponent<VersionChecker>("VersionChecker");
    engine::RegisterComponent<NativeAdsManager>("NativeAdsManager");
    engine::RegisterComponent<NativeAdsController>("NativeAdsController");
    engine::RegisterComponent<ChangeBannerPosition>("ChangeBannerPosition");
    engine::RegisterComponent<ChangeBannerType>("ChangeBannerType");
    engine::RegisterComponent<BannerPositionState>("BannerPositionState");
    engine::RegisterComponent<NativeBannerPositionState>("NativeBannerPositionState");
    engine::RegisterComponent<NotificationController>("NotificationController");
    engine::RegisterComponent<AppNotification>("AppNotification");
    engine::RegisterComponent<PopupView>("PopupView");
    // The dialog bridges are answered by method name, so they must be known here for a button
    // press to reach them.
    engine::RegisterComponent<AndroidDialog>("AndroidDialog");
    engine::RegisterComponent<UpdateAndroidDialog>("UpdateAndroidDialog");
    engine::RegisterComponent<AndroidMessage>("AndroidMessage");
    engine::RegisterComponent<AndroidRateUsPopUp>("AndroidRateUsPopUp");
    engine::RegisterComponent<InHouseManager>("InHouseManager");
    // InHouse_AD and InhouseAd below are separate types whose names differ just in letter case and
    // the underscore.
    engine::RegisterComponent<InHouse_AD>("InHouse_AD");
    engine::RegisterComponent<InHouseAdsController>("InHouseAdsController");
    engine::RegisterComponent<InhouseAd>("InhouseAd");
    engine::RegisterComponent<InHouseAppOpen>("InHouseAppOpen");
    engine::RegisterComponent<ScrollViewAdsController>("ScrollViewAdsController");
    // Hands over the function without calling it; by the time the bootstrap runs it, the types
    // above are registered.
    engine::Bootstrap::BeforeFirstScene("QuilloAds", &AdsLoader::OnRuntimeInitialized);
}
