#pragma once
// What a player sees of the interface in one frame, read from what is drawn and from nothing
// else: the texts on screen with their rectangles, the buttons with their labels and places,
// the task card's heading and text as shown, the prompt under the crosshair, the task arrow's
// place and turn, and whether a dialog covers the middle of the screen. It never looks at scene
// objects by name, the task list's records or positions in the world; a bot that steers by it
// is guided by the screen alone.
//
//   autopilot::ScreenView screen = autopilot::ScreenReader::Read(world);
//   if (const auto* b = screen.FindButton("NEXT")) touch(b->Centre());
//
// Screen rectangles are pixels with the origin at the bottom left (y up), as touches are given.
#include <optional>
#include <string>
#include <vector>

#include "engine/math/math.h"

namespace engine {
class World;
}

namespace autopilot {

struct ScreenText {
    std::string text;
    engine::Rect rect{};
    int layer = 0;  // the sorting order of its canvas: higher is drawn over lower
};

struct ScreenButton {
    std::string label;  // the texts drawn on it, joined by spaces
    engine::Rect rect{};
    int layer = 0;
    bool pressable = true;  // drawn in its usable state
    engine::Vector2 Centre() const { return {rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f}; }
};

// The task arrow as drawn: its centre, and the way its tip points in degrees counter-clockwise
// from the right (90 up the screen, -90 down). On an edge it points towards where the target
// lies; hovering over the target it points straight down at it, its tip half its size below
// its centre.
struct ScreenArrow {
    engine::Vector2 at{};
    float angle = 0;
    bool onEdge = false;
};

struct TaskCard {
    std::string title, text, counter;  // as shown; counter empty when none is shown
    bool ticked = false;               // drawn as done (its text gone green)
};

struct ScreenView {
    float width = 0, height = 0;
    engine::Rect view{};           // where the 3D picture is drawn (the screen's safe part)
    engine::Vector2 crosshair{};   // the crosshair's place on screen
    std::vector<ScreenText> texts;
    std::vector<ScreenButton> buttons;
    std::optional<ScreenArrow> arrow;
    std::optional<TaskCard> card;  // the first open card of the task panel
    std::string prompt;            // the text under the crosshair; empty when none
    bool actionShown = false;      // the on-screen action button (the E key's) is up
    // A dialog over the game: the canvas over every game screen that takes a touch in the
    // middle of the screen (modal: nothing under it can be pressed); -1 when none.
    int dialogLayer = -1;
    std::vector<std::string> dialogTexts;  // the dialog's texts that are not on its buttons

    // The first pressable button whose label is `label` (case and spacing ignored).
    const ScreenButton* FindButton(const std::string& label) const;
    // The button a player dismisses the dialog with (Later, Close, OK, ...), or null.
    const ScreenButton* DismissButton() const;
    // One line of what the screen shows, for a report.
    std::string Describe() const;
};

class ScreenReader {
public:
    static ScreenView Read(engine::World& world);
    // Only whether a dialog covers the middle of the screen (cheap enough to ask every frame).
    static bool DialogShown(engine::World& world);
};

// Lower case, letters and digits only, words split at everything else ("Take off!" -> take, off).
std::vector<std::string> Words(const std::string& text);

}  // namespace autopilot
