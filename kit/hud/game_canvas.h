#pragma once
// The gameplay HUD's main canvas: money display with its "+" / "-" notice, crosshair, info text
// and the blinking image. This holds only what the task list and the profile call today; the
// HUD proper (pause, seller shop, escape and tab, the notice animation) fills it in.
//
// Lifecycle:
//   Awake   takes the class-wide Instance slot (every instance does).
//   Start   runs UpdateStatus once.
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"

namespace engine {
class Text;
class Image;
}  // namespace engine

namespace Corvale {

class GameCanvas : public engine::Component {
public:
    static inline engine::Ref<GameCanvas> Instance;
    static void Bind(engine::Binder<GameCanvas>& b);

    // ---- fields (scene) ----
    engine::Ref<engine::GameObject> image_Blinking;  // the eyes opening / falling asleep
    engine::Ref<engine::GameObject> Panel_GameUI;
    engine::Ref<engine::Text> Text_Info;
    bool isGameOver = false;
    bool isPaused = false;
    engine::Ref<engine::GameObject> Crosshair;
    engine::Ref<engine::GameObject> actionBtn;
    engine::Ref<engine::Text> Text_Money;
    engine::Ref<engine::GameObject> Panel_SpendGetNotification;
    engine::Ref<engine::Text> Text_SpendGetNotification;

    // The contextual action button as the player last set it (also when there is no actionBtn).
    bool actionButtonShown = false;

    // Every amount given to Show_SpendGet, in order (the autopilot and tests read it).
    std::vector<int> spendGetShown;

    void Awake() override;
    void Start() override;

    // Reloads the profile and shows the money.
    void UpdateStatus();
    // The money notice: "+N" in green above 0, "-N" in red below 0; 0 only replays it.
    void Show_SpendGet(int amount);
    // The info text (name of what is aimed at, or a single space).
    void SetText(const std::string& text);
    // Shows or hides the contextual action button (actionBtn).
    void ShowActionButton(bool shown);
    // The info text as last set.
    const std::string& InfoText() const { return infoText_; }
    // Plays the blinking image's animation.
    void Blink();

private:
    std::string infoText_;
};

}  // namespace Corvale
