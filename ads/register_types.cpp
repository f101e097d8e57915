#include "ads/register_types.h"

#include "ads/analytics/tarn_analytics.h"
#include "ads/config/ads_config.h"
#include "ads/config/ads_config_loader.h"
#include "ads/config/ads_loader.h"
#include "ads/consent/consent_form_view.h"
#include "ads/consent/gdpr_manager.h"
#include "ads/consent/version_checker.h"
#include "ads/helpers/banner_helpers.h"
#include "ads/helpers/native_ads_manager.h"
#include "ads/mediation/ads_manager.h"
#include "engine/platform/bootstrap.h"

void RegisterAdsTypes() {
    RegisterAdsConfigAssets();
    RegisterAdsTextFiles();
    RegisterAppNotifications();
    engine::RegisterComponent<AdsManager>("AdsManager");
    engine::RegisterComponent<TarnAnalytics>("TarnAnalytics");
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
    engine::Bootstrap::BeforeFirstScene("QuilloAds", &AdsLoader::OnRuntimeInitialized);
}
