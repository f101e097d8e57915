#pragma once
// The gameplay HUD's main canvas: crosshair, info text, action button, money display with its
// "+" / "-" popup, the blinking image, the pause panel and the seller's shop. It also reads the
// escape and tab controls every frame and acts on them by the player's interaction mode
// (AdvancedGameManager::CurrentMode).
//
// Lifecycle:
//   Awake   takes the class-wide Instance slot (every instance does); the blinking image is made
//           deaf to the pointer (it covers the whole screen).
//   Start   runs UpdateStatus once.
//   Update  escape and tab.
// The profile, the player, the look camera, the tool panel and the inventory are optional: each
// call to them is skipped when the scene has none.
#include <string>
#include <vector>

#include "engine/core/event_list.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "kit/hud/mode.h"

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
    // A backing plate behind the info text, shown only while it names something (optional).
    engine::Ref<engine::GameObject> infoPlate;
    // What the info text shows for an object, as "ObjectName=Shown name" entries. An object
    // without an entry is shown by its name made readable ("SupplyDrawer2" as "Supply drawer").
    std::vector<std::string> shownNames;
    // An object's own verb for the prompt under the crosshair, as "ObjectName=Verb" entries
    // ("OverheadBin=Close"); a copy's trailing number is ignored. Without one, the item's
    // interaction names the verb.
    std::vector<std::string> promptVerbs;
    bool isGameOver = false;
    bool isPaused = false;
    engine::Ref<engine::GameObject> Crosshair;
    engine::Ref<engine::GameObject> actionBtn;
    engine::Ref<engine::Text> Text_Money;
    engine::Ref<engine::GameObject> Panel_SpendGetNotification;
    engine::Ref<engine::Text> Text_SpendGetNotification;
    // The money popup stays this long in game seconds, then fades out over the fade time and
    // hides.
    float noticeShowSeconds = 1.2f;
    float noticeFadeSeconds = 0.5f;

    // The panels' visibility is wired in the scene through these: pausing and resuming, the
    // seller's shop opening and closing.
    engine::EventList<> OnPaused;
    engine::EventList<> OnContinued;
    engine::EventList<> OnSellerShopShown;
    engine::EventList<> OnSellerShopHidden;

    // The contextual action button as the player last set it (also when there is no actionBtn).
    bool actionButtonShown = false;

    // Every amount given to Show_SpendGet, in order (the autopilot and tests read it).
    std::vector<int> spendGetShown;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Reloads the profile and shows the money.
    void UpdateStatus();
    // The money popup: "+N" in green above 0, "-N" in red below 0; 0 only replays it.
    void Show_SpendGet(int amount);
    // The info text (name of what is aimed at, or a single space).
    void SetText(const std::string& text);
    // Shows or hides the contextual action button (actionBtn).
    void ShowActionButton(bool shown);
    // The info text as last set (the aimed object's name; the player reads ShownName of it).
    const std::string& InfoText() const { return infoText_; }
    // The key and verb for what is aimed at ("[E] Talk to Purser Vale"); empty when the key
    // would do nothing. The info text shows it in place of the bare name.
    void SetPrompt(const std::string& prompt);
    const std::string& PromptText() const { return prompt_; }
    // What the info text shows now: the prompt, else the aimed object's readable name.
    std::string ShownInfo() const;
    // The object's entry in promptVerbs, or empty.
    std::string VerbFor(const std::string& objectName) const;
    // The words the player reads for an object name: its shownNames entry, else the name made
    // readable. A blank name stays as it is.
    std::string ShownName(const std::string& name) const;
    // Plays the blink on the blinking image.
    void Blink();
    // Shows the blinking image, plays that clip on it and hides the image again when the clip
    // ends, so the full-screen image never stays over the HUD's buttons.
    void PlayBlinking(const std::string& clip);

    void Click_Pause();
    void Click_Continue();
    void Click_BacktoMenu();
    void Click_Restart();
    void Click_ShowNote();
    void Show_GameUI();
    void Hide_GameUI();
    void Show_Panel_SellerShop();
    void Hide_Panel_SellerShop();

private:
    engine::Routine HideBlinkingWhenDone(std::string clip);
    engine::Routine FadeNotice();
    engine::RoutineId noticeRoutine_ = 0;
    void RefreshInfo();
    std::string infoText_;
    std::string prompt_;
    engine::RoutineId blinkRoutine_ = 0;
    std::string blinkClip_;
};

// The mode the player is in (Free without a profile) and a way to set it.
Mode CurrentMode();
void SetMode(Mode mode);
// Pointer captured for looking (locked, hidden) or freed for the panels (confined, shown).
void LockPointer();
void FreePointer();

}  // namespace Corvale
