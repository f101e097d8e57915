#pragma once
// While a full-screen ad is up (a network's or the studio's own) the game stands still and is
// silent. Ads can stack (an in-house ad over a network's, say), so the hold counts them: the
// first one in saves the game's time scale and sound and stops both; the last one out gives
// them back as they were, a pause the player had chosen included. Nothing else in the package
// may set the time scale while the hold is on.
#include "engine/core/world.h"

class FullScreenHold {
public:
    static FullScreenHold& Of(engine::World& world) { return world.State<FullScreenHold>(); }

    // A full-screen ad came up.
    void Begin(engine::World& world);
    // One went; more ends than beginnings change nothing.
    void End(engine::World& world);

    bool active() const { return count_ > 0; }
    int count() const { return count_; }
    // The time scale the game had before the first ad of the hold came up.
    float savedTimeScale() const { return savedScale_; }

private:
    int count_ = 0;
    float savedScale_ = 1;
    bool savedAudioPause_ = false;
};
