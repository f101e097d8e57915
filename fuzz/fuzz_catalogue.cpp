// Cross-promotion catalogues as a download delivers them: refused with one error line, or read
// into apps whose weights the pick can use (finite shares, an app always picked) and whose
// pictures, resolved against a network catalogue's address, are network links only.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "ads/crosspromo/inhouse_manager.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/http.h"
#include "fuzz/fuzz_util.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::DisableOutput();
    engine::Random::InitState(1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CrossPromoDescriptor descriptor;
    std::string error;
    std::vector<std::string> refused;
    if (!InHouseManager::ParseDescriptor(text, "AppsList-Android", descriptor, error, &refused)) {
        FUZZ_CHECK(!error.empty() && error.find('\n') == std::string::npos);
        return 0;
    }
    for (const std::string& why : refused) FUZZ_CHECK(why.find('\n') == std::string::npos);
    FUZZ_CHECK(descriptor.AppsCount == static_cast<int>(descriptor.Items.size()));
    InHouseManager picker;
    for (const auto& app : descriptor.Items) {
        FUZZ_CHECK(std::isfinite(app->m_Probability.m_ChanceWeight));
        for (const std::string& link : app->IconUrl) {
            for (const char* base : {"http://cdn/promo/apps.json", "HTTPS://cdn", "https://cdn/a?b#c"}) {
                const std::string url = ResolveCatalogueLink(base, link);
                FUZZ_CHECK(url.empty() || engine::Http::IsNetworkUrl(url));
            }
        }
        picker.Apps.push_back(app);
    }
    if (picker.Apps.empty()) {
        FUZZ_CHECK(picker.GetRandomAd() == nullptr);
        return 0;
    }
    for (int i = 0; i < 3; ++i) {
        FUZZ_CHECK(picker.GetRandomAd() != nullptr);
        for (const auto& app : picker.Apps) {
            FUZZ_CHECK(std::isfinite(app->m_Probability.m_ChancePercent));
            FUZZ_CHECK(app->m_Probability.m_ChanceWeight >= 0);
        }
    }
    return 0;
}
