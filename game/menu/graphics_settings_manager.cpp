/*
 * Applies a stored quality level and shows it on a row of buttons and marks. Saving goes through
 * the same Init as start-up, which reads the level back from the store, so what the menu shows is
 * what was stored.
 */
#include "game/menu/graphics_settings_manager.h"

#include "engine/core/world.h"
#include "engine/platform/player_settings.h"
#include "engine/render/quality_settings.h"
#include "engine/store/store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/menu/main_menu.h"

void GraphicsSettingsManager::Bind(engine::Binder<GraphicsSettingsManager>& b) {
    b.Field("FakeLoading", &GraphicsSettingsManager::FakeLoading);
    b.Field("SettingButtons", &GraphicsSettingsManager::SettingButtons);
    b.Field("SelectionMarks", &GraphicsSettingsManager::SelectionMarks);
    b.Method("SaveGraphicsSettings", &GraphicsSettingsManager::SaveGraphicsSettings);
}

void GraphicsSettingsManager::Start() { Init(); }

void GraphicsSettingsManager::Init() {
    int level = engine::StoreOf(world()).GetInt(MainMenu::GraphicsKey, 0);
    // A level outside the presets is clamped by the engine (with a warning); the marks then
    // show nothing selected when no button has that index.
    engine::QualitySettings::SetQualityLevel(level);

    // Everything is reset before the chosen entry is set, so a previous choice leaves no trace.
    // With three buttons and level 1, buttons 0 and 2 can be pressed, while button 1 is locked and
    // has its mark on.
    for (size_t i = 0; i < SettingButtons.size(); ++i) {
        if (engine::Button* button = SettingButtons[i].get()) button->SetInteractable(true);
        if (i < SelectionMarks.size())
            if (engine::Image* mark = SelectionMarks[i].get()) mark->gameObject().SetActive(false);
    }
    // A negative level would become a huge index in the cast below; stopping here leaves all
    // buttons pressable and no mark on.
    if (level < 0) return;
    auto chosen = static_cast<size_t>(level);
    if (chosen < SettingButtons.size())
        if (engine::Button* button = SettingButtons[chosen].get()) button->SetInteractable(false);
    if (chosen < SelectionMarks.size())
        if (engine::Image* mark = SelectionMarks[chosen].get()) mark->gameObject().SetActive(true);
}

void GraphicsSettingsManager::SaveGraphicsSettings(int index) {
    engine::Store& store = engine::StoreOf(world());
    // Has to come before Init, which would otherwise apply and mark the old level again.
    store.SetInt(MainMenu::GraphicsKey, index);
    store.Save();
    engine::PlayerSettings::Of(world()).SetGraphicsPreset(index);
    engine::QualitySettings::SetQualityLevel(index);
    Init();
    if (engine::GameObject* cover = FakeLoading.get()) cover->SetActive(true);
}
