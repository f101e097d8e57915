#include "ads/register_types.h"

#include "ads/analytics/tarn_analytics.h"
#include "ads/mediation/ads_manager.h"

void RegisterAdsTypes() {
    engine::RegisterComponent<AdsManager>("AdsManager");
    engine::RegisterComponent<TarnAnalytics>("TarnAnalytics");
}
