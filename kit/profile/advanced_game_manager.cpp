/*
 * Keeps money, experience and the profile name in the engine store and copies them into
 * playerValues. Spend and Get follow one path: read the stored number or its starting default,
 * write the new one, save, then let UpdateHudStatus bring the copy up to date. The write has to
 * come before that refresh, because the refresh reads the store. A name change refreshes the copy
 * directly, without the HUD. At quit the copy goes the other way, into the store.
 */
#include "kit/profile/advanced_game_manager.h"

#include "engine/core/singleton.h"
#include "engine/input/input_system.h"
#include "engine/store/store.h"
#include "kit/audio/audio_manager.h"
#include "kit/camera/camera_script.h"
#include "kit/hud/game_canvas.h"
#include "kit/movement/first_person_controller.h"
#include "kit/player/hero_player_script.h"

namespace Corvale {

namespace {
// Changing one of these strings orphans the values already saved under it, and reads then fall
// back to the starting amounts or the empty name.
const char* const kMoney = "Money";
const char* const kExperience = "Experience";
const char* const kProfileName = "ProfileName";
}  // namespace

void PlayerValues::BindRecord(engine::RecordBinder<PlayerValues>& b) {
    b.Field("Health", &PlayerValues::Health);
    b.Field("Money", &PlayerValues::Money);
    b.Field("Experience", &PlayerValues::Experience);
    b.Field("Name", &PlayerValues::Name);
}

// The strings are the names members are bound under, separate from the C++ identifiers, so a
// member can be renamed while its bound name stays put. targetFrameRate is not bound.
void AdvancedGameManager::Bind(engine::Binder<AdvancedGameManager>& b) {
    b.Field("CameraMain", &AdvancedGameManager::CameraMain);
    b.Field("playerValues", &AdvancedGameManager::playerValues);
    b.Field("CurrentMode", &AdvancedGameManager::CurrentMode);
    b.Field("StartingMoneyAmount", &AdvancedGameManager::StartingMoneyAmount);
    b.Field("StartingExpAmount", &AdvancedGameManager::StartingExpAmount);
    b.Field("InteractingKey", &AdvancedGameManager::InteractingKey);
    b.Field("RepairingKey", &AdvancedGameManager::RepairingKey);
    b.Field("GrabbingKey", &AdvancedGameManager::GrabbingKey);
    b.Method("UpdatePlayerValues", &AdvancedGameManager::UpdatePlayerValues);
    b.Method("Set_ProfileName", &AdvancedGameManager::Set_ProfileName);
    b.Method("Spend", &AdvancedGameManager::Spend);
    b.Method("Get", &AdvancedGameManager::Get);
    b.Method("AddCoins", &AdvancedGameManager::AddCoins);
    b.Method("DailyStart", &AdvancedGameManager::DailyStart);
}

void AdvancedGameManager::Awake() {
    engine::ClaimSingleton(Instance, this);
    // Drops any values bound from the scene, so the store and the starting amounts decide. Health
    // stays 0 until a refresh finds the player's Instance; Start refreshes again and can pick it
    // up.
    playerValues = PlayerValues{};
    UpdatePlayerValues();
}

void AdvancedGameManager::Start() {
    if (GameCanvas* hud = GameCanvas::Instance.get())
        if (engine::GameObject* crosshair = hud->Crosshair.get()) crosshair->SetActive(true);
    engine::Cursor::SetLockState(engine::CursorLockMode::Locked);
    engine::Cursor::SetVisible(false);
    UpdatePlayerValues();
    UpdateHudStatus();
    DailyStart();
    targetFrameRate = 60;
}

// Defaults are returned, not written: with no saved money and StartingMoneyAmount at 50, Money
// reads 50 while the key stays absent. Without a player, Health keeps its last value.
void AdvancedGameManager::UpdatePlayerValues() {
    const engine::Store& store = engine::StoreOf(world());
    playerValues.Experience = store.GetInt(kExperience, StartingExpAmount);
    playerValues.Money = store.GetInt(kMoney, StartingMoneyAmount);
    playerValues.Name = store.GetString(kProfileName, "");
    if (HeroPlayerScript* player = HeroPlayerScript::Instance.get()) playerValues.Health = player->Health;
}

void AdvancedGameManager::Set_ProfileName(const std::string& name) {
    engine::Store& store = engine::StoreOf(world());
    store.SetString(kProfileName, name);
    store.Save();
    UpdatePlayerValues();
}

void AdvancedGameManager::Spend(int price) {
    engine::Store& store = engine::StoreOf(world());
    // The starting amount counts as the balance until the first write: with nothing saved and 50
    // to start, a price of 20 stores 30, and the notice gets -20.
    store.SetInt(kMoney, store.GetInt(kMoney, StartingMoneyAmount) - price);
    store.Save();
    UpdateHudStatus();
    PlayCoin();
    ShowNotice(-price);
}

void AdvancedGameManager::Get(CollactableType type, int amount) {
    engine::Store& store = engine::StoreOf(world());
    if (type == CollactableType::Money) {
        store.SetInt(kMoney, store.GetInt(kMoney, StartingMoneyAmount) + amount);
        store.Save();
        PlayCoin();
        UpdateHudStatus();
        ShowNotice(amount);
        return;
    }
    // Reached by every type other than Money. With 1 stored, an amount of 10 stores 11, with the
    // mana sound and no gain notice.
    store.SetInt(kExperience, store.GetInt(kExperience, StartingExpAmount) + amount);
    store.Save();
    if (AudioManager* audio = AudioManager::Instance.get()) audio->Play_audioClip_Mana();
    UpdateHudStatus();
}

void AdvancedGameManager::AddCoins(int amount) {
    engine::Store& store = engine::StoreOf(world());
    (void)store.GetInt(kMoney, StartingMoneyAmount);  // read and dropped: the balance is replaced
    store.SetInt(kMoney, AddCoinsValue);
    store.Save();
    PlayCoin();
    UpdateHudStatus();
    ShowNotice(amount);
}

void AdvancedGameManager::DailyStart() {
    if (engine::GameObject* camera = CameraMain.get()) camera->SetActive(true);
    if (GameCanvas* hud = GameCanvas::Instance.get()) {
        if (engine::GameObject* blink = hud->image_Blinking.get()) blink->SetActive(true);
        hud->Blink();  // the eyes opening
    }
    if (FirstPersonController* body = FirstPersonController::Instance.get()) body->SetEnabled(true);
    if (CameraScript* look = CameraScript::Instance.get()) look->SetEnabled(true);
}

// Writes back the last refreshed copy, so code that changes these keys elsewhere must have
// UpdatePlayerValues run afterwards, or its change is undone here.
void AdvancedGameManager::OnApplicationQuit() {
    engine::Store& store = engine::StoreOf(world());
    store.SetInt(kMoney, playerValues.Money);
    store.SetInt(kExperience, playerValues.Experience);
    store.SetString(kProfileName, playerValues.Name);
    store.Save();
}

void AdvancedGameManager::UpdateHudStatus() {
    // The HUD's status update refreshes the profile; without a HUD refresh it directly, so
    // playerValues is current after every change either way.
    if (GameCanvas* hud = GameCanvas::Instance.get()) hud->UpdateStatus();
    else UpdatePlayerValues();
}

void AdvancedGameManager::ShowNotice(int signedAmount) {
    if (GameCanvas* hud = GameCanvas::Instance.get()) hud->Show_SpendGet(signedAmount);
}

void AdvancedGameManager::PlayCoin() {
    if (AudioManager* audio = AudioManager::Instance.get()) audio->Play_audioClip_Coin();
}

}  // namespace Corvale
