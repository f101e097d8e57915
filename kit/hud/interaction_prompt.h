#pragma once
// The prompt under the crosshair: the key and the verb for what the player aims at, in the form
// "[E] Talk to Purser Vale", "[Hold E] Sweep crumbs" or, when the job needs another tool,
// "[3] Take BUILD to fix". Empty when the interact key would do nothing.
#include <string>

#include "kit/camera/hand_type.h"

namespace engine {
class GameObject;
}

namespace Corvale {

class GameCanvas;
class ItemScript;

struct PromptContext {
    Hand_Type hand = Hand_Type::Free;  // the tool in hand
    bool carrying = false;             // the item is the box in the player's hands
    // What the crosshair rests on while a box is carried (a bin to throw it into), or none.
    const engine::GameObject* aimedAt = nullptr;
    // Names objects as the player reads them and gives objects their own verbs; optional.
    const GameCanvas* hud = nullptr;
};

// The tool panel's key digit and label for a hand ("3", "BUILD").
const char* ToolKeyDigit(Hand_Type hand);
const char* ToolLabel(Hand_Type hand);

std::string InteractionPrompt(const ItemScript& item, const PromptContext& context);

// Holding the tray over a passenger who has no glass yet.
inline const char* ServePrompt() { return "[E] Serve"; }

}  // namespace Corvale
