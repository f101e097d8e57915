#pragma once
// Draws what the simulated networks show as clearly labelled test creatives over the game:
// banners and medium rectangles at their size and place, full-screen ads over everything with a
// close button (they also close by themselves when their time is up).
#include <string>

#include "engine/core/registry.h"
#include "engine/math/math.h"

// Where a network's position code puts a banner view: its anchor (and pivot) in fractions of
// the screen. `network` is the simulated network's name ("AdMob", "AppLovin MAX", "LevelPlay").
engine::Vector2 SimBannerAnchor(const std::string& network, int code);

class SimAdScreen : public engine::Component {
public:
    static void Bind(engine::Binder<SimAdScreen>& b) { b.Field("SortingOrder", &SimAdScreen::SortingOrder); }
    void Update() override;
    void OnDestroy() override;

    int SortingOrder = 1000;  // above every game canvas (and the banner strip's bar)
    // The canvas root (made on first use; survives scene changes).
    engine::Ref<engine::GameObject> root;

private:
    void Rebuild();
    std::string shownKey_;
};
