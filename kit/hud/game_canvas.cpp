#include "kit/hud/game_canvas.h"

#include <cstdlib>

#include "engine/core/singleton.h"
#include "engine/ui/text.h"
#include "kit/profile/advanced_game_manager.h"

namespace Corvale {

void GameCanvas::Bind(engine::Binder<GameCanvas>& b) {
    b.Field("image_Blinking", &GameCanvas::image_Blinking);
    b.Field("Panel_GameUI", &GameCanvas::Panel_GameUI);
    b.Field("Text_Info", &GameCanvas::Text_Info);
    b.Field("isGameOver", &GameCanvas::isGameOver);
    b.Field("isPaused", &GameCanvas::isPaused);
    b.Field("Crosshair", &GameCanvas::Crosshair);
    b.Field("actionBtn", &GameCanvas::actionBtn);
    b.Field("Text_Money", &GameCanvas::Text_Money);
    b.Field("Panel_SpendGetNotification", &GameCanvas::Panel_SpendGetNotification);
    b.Field("Text_SpendGetNotification", &GameCanvas::Text_SpendGetNotification);
    b.Method("UpdateStatus", &GameCanvas::UpdateStatus);
    b.Method("Show_SpendGet", &GameCanvas::Show_SpendGet);
    b.Method("SetText", &GameCanvas::SetText);
    b.Method("Blink", &GameCanvas::Blink);
    b.Method("ShowActionButton", &GameCanvas::ShowActionButton);
}

void GameCanvas::Awake() { engine::ClaimSingleton(Instance, this); }

void GameCanvas::Start() { UpdateStatus(); }

void GameCanvas::UpdateStatus() {
    AdvancedGameManager* profile = AdvancedGameManager::Instance.get();
    if (!profile) return;
    profile->UpdatePlayerValues();
    if (engine::Text* text = Text_Money.get()) text->SetText(std::to_string(profile->playerValues.Money));
}

void GameCanvas::Show_SpendGet(int amount) {
    spendGetShown.push_back(amount);
    if (amount != 0) {
        if (engine::Text* text = Text_SpendGetNotification.get()) {
            text->color = amount > 0 ? engine::Color{0, 1, 0, 1} : engine::Color{1, 0, 0, 1};
            std::string shown = std::to_string(std::abs(amount));
            shown.insert(shown.begin(), amount > 0 ? '+' : '-');
            text->SetText(shown);
        }
        if (engine::GameObject* panel = Panel_SpendGetNotification.get()) panel->SetActive(true);
    }
    // The popup's animation is played here once the HUD has its animations.
}

void GameCanvas::SetText(const std::string& text) {
    if (text == infoText_ && !infoText_.empty()) return;  // set every frame by the player's aim
    infoText_ = text;
    if (engine::Text* info = Text_Info.get()) info->SetText(text);
}

void GameCanvas::ShowActionButton(bool shown) {
    actionButtonShown = shown;
    if (engine::GameObject* button = actionBtn.get(); button && button->activeSelf() != shown) button->SetActive(shown);
}

void GameCanvas::Blink() {
    // Plays the blinking image's animation once the HUD has its animations.
}

}  // namespace Corvale
