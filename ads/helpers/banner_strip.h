#pragma once
// The banner's reserved strip: the band along the top or bottom edge of the screen where a
// banner of the orchestrator's size (`Banner`) and place (`Position`) may appear, whichever of
// the three networks or the in-house presenter shows it.
//
// `BannerStrip` (on the package's template object) reserves that band in the screen's safe area
// every frame, so the game's cameras and canvases lay themselves out above or below it, and
// draws a quiet bar in it under the banner. The strip stays while banners are merely not up yet
// (start-up, a failed load, a medium rectangle in its place), so the layout never jumps; with
// ads switched off (`Disable`) or `Banner` set to `None` nothing is reserved.
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "engine/math/math.h"

// One banner that may be on screen: who shows it and where, in screen pixels (origin bottom left).
struct BannerFootprint {
    std::string banner;  // "AdMob banner 468x90 at Bottom"
    engine::Rect rect;
};

// Every banner the networks and the in-house presenter may put up with the orchestrator's
// current settings, on the current screen; none without an orchestrator, with ads switched off
// or with `Banner` set to `None`.
std::vector<BannerFootprint> BannerFootprints(engine::World& w);

// The strips the footprints need along the bottom and top edges, in pixels.
struct BannerStripSize {
    float bottom = 0, top = 0;
};
BannerStripSize ReservedBannerStrip(const std::vector<BannerFootprint>& footprints);

class BannerStrip : public engine::Component {
public:
    static void Bind(engine::Binder<BannerStrip>& b);
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    engine::Color BarColor{0.07f, 0.09f, 0.13f, 1};
    int SortingOrder = 999;  // under the banners, over the game's canvases

    // Reserves the strip for the current settings now (the check and tests call it between frames).
    void Refresh();

private:
    engine::Ref<engine::GameObject> bar_;
    BannerStripSize shown_{-1, -1};
};
