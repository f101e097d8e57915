#include "ads/register_types.h"

#include "ads/analytics/tarn_analytics.h"
#include "ads/config/ads_config.h"
#include "ads/mediation/ads_manager.h"

void RegisterAdsTypes() {
    RegisterAdsConfigAssets();
    engine::RegisterComponent<AdsManager>("AdsManager");
    engine::RegisterComponent<TarnAnalytics>("TarnAnalytics");
}
