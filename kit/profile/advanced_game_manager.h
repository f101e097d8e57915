#pragma once
// The player's profile in the gameplay scene: money, experience and profile name, kept in the
// store and mirrored in playerValues for the HUD and for price checks. Pays and charges money
// with the coin sound and the HUD's gain / spend notice, holds the interaction mode and the
// interaction key bindings, and starts the player's day.
//
// The store is the record of truth: Spend and Get compute from the stored value, and the HUD
// status update that follows refreshes playerValues from the store, so playerValues is current
// after every change made here. At quit the in-memory values are written back over the store.
//
// Store keys (each write is followed by a save):
//   "Money"        int     default StartingMoneyAmount (50)
//   "Experience"   int     default StartingExpAmount (1)
//   "ProfileName"  string  default ""
//
// Lifecycle:
//   Awake   takes the class-wide Instance slot (every instance does) and refreshes.
//   Start   shows the HUD crosshair, locks and hides the pointer, refreshes, asks the HUD for a
//           status update, starts the day and asks for 60 frames a second.
//   OnApplicationQuit  writes playerValues back and saves.
// The HUD (GameCanvas), the sounds (AudioManager) and the player (HeroPlayerScript) are optional:
// each call to them is skipped when the component is absent.
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/input/key_code.h"
#include "kit/hud/mode.h"
#include "kit/profile/collactable_type.h"

namespace Corvale {

struct PlayerValues {
    float Health = 0;  // copied from the player at each refresh, never stored
    int Money = 0;
    int Experience = 0;
    std::string Name;

    static void BindRecord(engine::RecordBinder<PlayerValues>& b);
};

class AdvancedGameManager : public engine::Component {
public:
    static inline engine::Ref<AdvancedGameManager> Instance;
    static void Bind(engine::Binder<AdvancedGameManager>& b);

    static constexpr int AddCoinsValue = 0x4FFFFFFF;  // what AddCoins stores as money

    // ---- fields (scene) ----
    engine::Ref<engine::GameObject> CameraMain;  // activated at day start
    PlayerValues playerValues;
    Mode CurrentMode = Mode::Free;
    int StartingMoneyAmount = 50;
    int StartingExpAmount = 1;
    // The interact key, read by the player through the input kit (so on-screen buttons can
    // stand for it). The other two are bindings scenes may set; nothing reads them yet.
    engine::KeyCode InteractingKey = engine::KeyCode::E;
    engine::KeyCode RepairingKey = engine::KeyCode::R;
    engine::KeyCode GrabbingKey = engine::KeyCode::G;
    // The frame rate asked for at start (60). Kept here until the app has a frame-rate setting.
    int targetFrameRate = 0;

    void Awake() override;
    void Start() override;
    void OnApplicationQuit() override;

    // ---- operations ----
    // Reloads playerValues from the store (and Health from the player).
    void UpdatePlayerValues();
    void Set_ProfileName(const std::string& name);
    // Takes price off the stored money (no balance check: callers check playerValues.Money).
    void Spend(int price);
    // Adds amount to the stored money (Money) or experience (any other type).
    void Get(CollactableType type, int amount);
    // A scene control: stores a very large balance and shows +amount.
    void AddCoins(int amount);
    // Opens the player's eyes and lets them move and look.
    void DailyStart();

private:
    void UpdateHudStatus();
    void ShowNotice(int signedAmount);
    void PlayCoin();
};

}  // namespace Corvale
