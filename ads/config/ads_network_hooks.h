#pragma once
// What the configuration, consent and banner helpers ask of the network adapters and the in-house
// presenter, without depending on them: each adapter fills its slots when it wakes (and empties
// them when destroyed). An empty slot is skipped: that network is absent in this run.
#include <functional>

#include "engine/core/world.h"

struct AdsNetworkHooks {
    std::function<void()> HideAdmobBanner, HideMaxBanner, HideLevelPlayBanner;
    std::function<void()> HideAdmobNative, HideMaxNative;
    std::function<void()> MaxGetIds;         // the MAX adapter re-reads its five unit identifiers
    std::function<void()> InitInHouseIcon;   // the in-house catalogues re-read IconLink / RenderLink
    std::function<void()> InitInHouseRender;

    static AdsNetworkHooks& Of(engine::World& w) { return w.State<AdsNetworkHooks>(); }
    static void Call(const std::function<void()>& fn) {
        if (fn) fn();
    }
};
