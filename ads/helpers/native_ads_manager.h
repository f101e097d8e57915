#pragma once
// The switchboard that says which kind of banner slot the current screen wants: network and
// in-house banners (CanShowBanner) or medium rectangles (CanShowNative). The getter returns the
// slot as it is, without looking anything up.
#include "engine/core/registry.h"
#include "engine/core/singleton.h"

class NativeAdsManager : public engine::Component {
public:
    static void Bind(engine::Binder<NativeAdsManager>& b) {
        b.Field("CanShowBanner", &NativeAdsManager::CanShowBanner);
        b.Field("CanShowNative", &NativeAdsManager::CanShowNative);
    }
    static inline engine::Ref<NativeAdsManager> Instance;
    static NativeAdsManager* GetInstance() { return Instance.get(); }
    void Awake() override { engine::ClaimSingletonIfEmpty(Instance, this); }

    bool CanShowBanner = true;
    bool CanShowNative = true;
};
