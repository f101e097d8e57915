#pragma once
// The layout check: with every banner the networks and the in-house presenter may show, at the
// screen sizes players use, nothing the player reads, aims with or touches lies under a banner.
//
// What counts, found by kind rather than listed (so screens added later are checked too): every
// button, slider, toggle and scroll list, the touch stick, buttons and look area, every text that
// shows something, the HUD's crosshair, and the tool in the player's hand (its shape projected by
// the camera that draws it). The ads' own views, and elements hidden, empty, transparent or
// masked away, are left out.
#include <string>
#include <utility>
#include <vector>

#include "engine/math/math.h"

namespace engine {
class World;
}

namespace layout {

struct Control {
    std::string name;   // the object's path, with what it is ("text", "button", ...)
    engine::Rect rect;  // screen pixels, origin bottom left
};

// What the player reads, aims with or touches on screen now.
std::vector<Control> VisibleControls(engine::World& w);

// "covered: <control> by <banner>" for every control under one of the banners the current ad
// settings may show, on the current screen; `where` is added to each line.
// `checked`, when given, counts the controls looked at.
std::vector<std::string> CoveredNow(engine::World& w, const std::string& where, long long* checked = nullptr);

// The current scene with every banner type and position, then with each of its closed panels
// (the inactive children of its canvases) opened one at a time.
std::vector<std::string> CheckScene(engine::World& w, const std::string& where, long long* checked = nullptr);

struct CheckOptions {
    std::vector<std::string> scenes{"Splash", "MainMenu", "Gameplay"};
    // 16:9 at two sizes, 4:3 and 21:9.
    std::vector<std::pair<int, int>> sizes{{1280, 720}, {1920, 1080}, {1440, 1080}, {2560, 1080}};
};

// Loads each scene at each size and checks it; returns every covered line (empty: all clear).
// A scene that does not load is a line too.
std::vector<std::string> RunLayoutCheck(engine::World& w, const CheckOptions& options, long long* checked = nullptr);

}  // namespace layout
