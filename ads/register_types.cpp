#include "ads/register_types.h"

#include "ads/adapters/ad_adapters.h"
#include "ads/analytics/tarn_analytics.h"
#include "ads/mediation/ads_manager.h"
#include "ads/mediation/ads_support.h"

void RegisterAdsTypes() {
    engine::RegisterComponent<AdsManager>("AdsManager");
    engine::RegisterComponent<TarnAnalytics>("TarnAnalytics");
    engine::RegisterComponent<GoogleAdsManager>("GoogleAdsManager");
    engine::RegisterComponent<MaxAdsManager>("MaxAdsManager");
    engine::RegisterComponent<LevelPlayAdsManager>("LevelPlayAdsManager");
    engine::RegisterComponent<InHouseAdsController>("InHouseAdsController");
    engine::RegisterComponent<PopupView>("PopupView");
    engine::RegisterComponent<NativeAdsManager>("NativeAdsManager");
}
