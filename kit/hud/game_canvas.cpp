/*
 * Runs the in-game screen: the aim label, the money text and its notice, the blink overlay, and
 * the pause and shop states. Update turns Escape into an action chosen by the profile's current
 * mode, while the other methods are called from outside or from scene events. Pause and shop share
 * isPaused, but only pause stops the clock. The notice and the blink each keep one routine handle,
 * so a new request replaces the running one.
 */
#include "kit/hud/game_canvas.h"

#include <cstdlib>

#include "engine/anim/animation.h"
#include "engine/core/singleton.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "kit/hud/mechanic_selection_manager.h"
#include "kit/inventory/inventory_manager.h"
#include "kit/movement/first_person_controller.h"
#include "kit/player/hero_player_script.h"
#include "kit/player/player_rig.h"
#include "kit/profile/advanced_game_manager.h"

namespace Corvale {

// Without a profile the mode reads as Free, so Escape still pauses and continues.
Mode CurrentMode() {
    AdvancedGameManager* profile = AdvancedGameManager::Instance.get();
    return profile ? profile->CurrentMode : Mode::Free;
}

void SetMode(Mode mode) {
    if (AdvancedGameManager* profile = AdvancedGameManager::Instance.get()) profile->CurrentMode = mode;
}

void LockPointer() {
    auto& input = engine::InputSystem::Of(engine::World::Current());
    input.SetLockState(engine::CursorLockMode::Locked);
    input.SetCursorVisible(false);
}

// Confined rather than unlocked: the pointer can move over the panels but stays inside the window.
void FreePointer() {
    auto& input = engine::InputSystem::Of(engine::World::Current());
    input.SetLockState(engine::CursorLockMode::Confined);
    input.SetCursorVisible(true);
}

namespace {
void SetController(bool on) {
    if (FirstPersonController* fpc = FirstPersonController::Instance.get()) fpc->SetEnabled(on);
}
}  // namespace

void GameCanvas::Bind(engine::Binder<GameCanvas>& b) {
    b.Field("image_Blinking", &GameCanvas::image_Blinking);
    b.Field("Panel_GameUI", &GameCanvas::Panel_GameUI);
    b.Field("Text_Info", &GameCanvas::Text_Info);
    b.Field("infoPlate", &GameCanvas::infoPlate);
    b.Field("shownNames", &GameCanvas::shownNames);
    b.Field("promptVerbs", &GameCanvas::promptVerbs);
    b.Field("isGameOver", &GameCanvas::isGameOver);
    b.Field("isPaused", &GameCanvas::isPaused);
    b.Field("Crosshair", &GameCanvas::Crosshair);
    b.Field("actionBtn", &GameCanvas::actionBtn);
    b.Field("Text_Money", &GameCanvas::Text_Money);
    b.Field("Panel_SpendGetNotification", &GameCanvas::Panel_SpendGetNotification);
    b.Field("Text_SpendGetNotification", &GameCanvas::Text_SpendGetNotification);
    b.Field("noticeShowSeconds", &GameCanvas::noticeShowSeconds);
    b.Field("noticeFadeSeconds", &GameCanvas::noticeFadeSeconds);
    b.Field("OnPaused", &GameCanvas::OnPaused);
    b.Field("OnContinued", &GameCanvas::OnContinued);
    b.Field("OnSellerShopShown", &GameCanvas::OnSellerShopShown);
    b.Field("OnSellerShopHidden", &GameCanvas::OnSellerShopHidden);
    b.Method("UpdateStatus", &GameCanvas::UpdateStatus);
    b.Method("Show_SpendGet", &GameCanvas::Show_SpendGet);
    b.Method("SetText", &GameCanvas::SetText);
    b.Method("Blink", &GameCanvas::Blink);
    b.Method("PlayBlinking", &GameCanvas::PlayBlinking);
    b.Method("ShowActionButton", &GameCanvas::ShowActionButton);
    b.Method("Click_Pause", &GameCanvas::Click_Pause);
    b.Method("Click_Continue", &GameCanvas::Click_Continue);
    b.Method("Click_BacktoMenu", &GameCanvas::Click_BacktoMenu);
    b.Method("Click_Restart", &GameCanvas::Click_Restart);
    b.Method("Click_ShowNote", &GameCanvas::Click_ShowNote);
    b.Method("Show_GameUI", &GameCanvas::Show_GameUI);
    b.Method("Hide_GameUI", &GameCanvas::Hide_GameUI);
    b.Method("Show_Panel_SellerShop", &GameCanvas::Show_Panel_SellerShop);
    b.Method("Hide_Panel_SellerShop", &GameCanvas::Hide_Panel_SellerShop);
}

void GameCanvas::Awake() {
    engine::ClaimSingleton(Instance, this);
    // The blinking image covers the screen: it must never swallow a tap meant for the buttons.
    if (engine::GameObject* image = image_Blinking.get())
        for (engine::Graphic* g : image->GetComponentsInChildren<engine::Graphic>(true)) g->raycastTarget = false;
}

void GameCanvas::Start() { UpdateStatus(); }

// The mode is looked at before isPaused. That matters in the shop, which also sets isPaused:
// Escape there closes the shop instead of running Click_Continue. A mode without a case ignores
// Escape, and after game over no key is handled here.
void GameCanvas::Update() {
    if (isGameOver) return;
    auto& input = engine::InputSystem::Of(world());
    if (input.GetKeyDown(engine::KeyCode::Escape)) {
        switch (CurrentMode()) {
            case Mode::InSellerList:
                Hide_Panel_SellerShop();
                break;
            case Mode::InMechanicSelecting:
                if (MechanicSelectionManager* tools = MechanicSelectionManager::Instance.get())
                    tools->Toogle_Panel_MechanicSelection();
                break;
            case Mode::InInventoryLocating:
                if (InventoryManager* inventory = InventoryManager::Instance.get()) inventory->CancelLocating();
                break;
            case Mode::Free:
            case Mode::ReadingNote:
                if (isPaused)
                    Click_Continue();
                else
                    Click_Pause();
                break;
        }
    } else if (input.GetKeyDown(engine::KeyCode::Tab)) {
        if (MechanicSelectionManager* tools = MechanicSelectionManager::Instance.get())
            tools->Toogle_Panel_MechanicSelection();
    }
}

void GameCanvas::UpdateStatus() {
    AdvancedGameManager* profile = AdvancedGameManager::Instance.get();
    if (!profile) return;
    // Must come before Money is read, so the label shows the values this call leaves behind.
    profile->UpdatePlayerValues();
    if (engine::Text* text = Text_Money.get()) text->SetText(std::to_string(profile->playerValues.Money));
}

// 250 shows "+250" in green, -40 shows "-40" in red. Zero is recorded too but changes neither text
// nor visibility; if a notice is already up, its animation and fade start over.
void GameCanvas::Show_SpendGet(int amount) {
    spendGetShown.push_back(amount);
    engine::GameObject* panel = Panel_SpendGetNotification.get();
    if (amount != 0) {
        if (engine::Text* text = Text_SpendGetNotification.get()) {
            text->color = amount > 0 ? engine::Color{0, 1, 0, 1} : engine::Color{1, 0, 0, 1};
            // Widened before abs because the lowest int has no positive counterpart in int:
            // -2147483648 still prints correctly.
            std::string shown = std::to_string(std::abs(static_cast<long long>(amount)));
            shown.insert(shown.begin(), amount > 0 ? '+' : '-');
            text->SetText(shown);
        }
        if (panel) panel->SetActive(true);
    }
    if (panel)
        if (auto* anim = panel->GetComponent<engine::Animation>()) {
            anim->Rewind();
            anim->Play();
        }
    if (panel && panel->activeSelf()) {
        // Without this the earlier notice's fade would go on and hide the panel in the middle of
        // the new one.
        if (noticeRoutine_) StopRoutine(noticeRoutine_);
        noticeRoutine_ = StartRoutine(FadeNotice());
    }
}

engine::Routine GameCanvas::FadeNotice() {
    // A zero amount does not rewrite the colour, so a notice restarted in mid-fade would stay half
    // transparent without this.
    if (engine::Text* text = Text_SpendGetNotification.get()) text->color.a = 1;
    co_await engine::WaitSeconds(noticeShowSeconds);
    const float start = engine::Time::time();
    while (true) {
        // With a fade of 0.5 s, 0.2 s in gives t = 0.4 and alpha 0.6. A fade time of zero or less
        // skips the division and hides the panel at once.
        const float t = noticeFadeSeconds > 0 ? (engine::Time::time() - start) / noticeFadeSeconds : 1.0f;
        if (t >= 1) break;
        if (engine::Text* text = Text_SpendGetNotification.get()) text->color.a = 1 - t;
        co_await engine::NextFrame();
    }
    // Cleared so that the next Show_SpendGet does not try to stop a routine that has already
    // ended.
    noticeRoutine_ = 0;
    if (engine::GameObject* panel = Panel_SpendGetNotification.get()) panel->SetActive(false);
    if (engine::Text* text = Text_SpendGetNotification.get()) text->color.a = 1;
}

void GameCanvas::SetText(const std::string& text) {
    // Only a repeated non-empty text is skipped. An empty one refreshes every time, so it also
    // overwrites label content that never came through here.
    if (text == infoText_ && !infoText_.empty()) return;  // set every frame by the player's aim
    infoText_ = text;
    RefreshInfo();
}

// A prompt covers the aimed name without replacing it: infoText_ is kept, and an empty prompt
// brings the name back. The prompt is shown as given, while the name goes through ShownName.
void GameCanvas::SetPrompt(const std::string& prompt) {
    if (prompt == prompt_) return;
    prompt_ = prompt;
    RefreshInfo();
}

std::string GameCanvas::ShownInfo() const { return prompt_.empty() ? ShownName(infoText_) : prompt_; }

void GameCanvas::RefreshInfo() {
    const std::string shown = ShownInfo();
    if (engine::Text* info = Text_Info.get()) info->SetText(shown);
    if (engine::GameObject* plate = infoPlate.get()) {
        // A text of nothing but spaces counts as no name and hides the plate.
        const bool named = shown.find_first_not_of(' ') != std::string::npos;
        if (plate->activeSelf() != named) plate->SetActive(named);
    }
}

namespace {
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Lower(char c) { return IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }

// "SupplyDrawer" -> "Supply drawer", "OverheadBin2" -> "Overhead bin", "TV" -> "TV": a word
// starts at each capital that follows a small letter (or ends a run of capitals); the first
// word keeps its capital, later ones are lowered unless they are all capitals; a trailing
// number (a copy's index) is dropped. Names with spaces are already readable.
std::string Readable(const std::string& name) {
    if (name.find(' ') != std::string::npos) return name;
    std::string base = name;
    while (!base.empty() && IsDigit(base.back())) base.pop_back();
    // A name made only of digits, such as "42", would end up empty, so it is returned whole.
    if (base.empty()) return name;
    std::vector<std::string> words;
    for (size_t i = 0; i < base.size(); ++i) {
        const char c = base[i];
        // The look-ahead splits a run of capitals before its last letter when a small one follows:
        // in "TVStand" the V starts nothing, the S does, and the result is "TV stand".
        const bool starts = i > 0 && IsUpper(c) &&
                            (IsLower(base[i - 1]) || IsDigit(base[i - 1]) ||
                             (i + 1 < base.size() && IsLower(base[i + 1])));
        if (words.empty() || starts || c == '_') words.emplace_back();
        if (c != '_') words.back() += c;
    }
    std::string out;
    for (size_t w = 0; w < words.size(); ++w) {
        std::string word = words[w];
        // An underscore opens a word and a capital after it opens another, so "Box_Lid" gives
        // "Box", an empty word and "Lid". Skipping the empty one avoids a double space.
        if (word.empty()) continue;
        // Two leading capitals are enough to keep a word as it is: "DoorTV" becomes "Door TV". A
        // single capital does not count, so "SeatA" becomes "Seat a".
        const bool acronym = word.size() > 1 && IsUpper(word[0]) && IsUpper(word[1]);
        if (w > 0 && !acronym) word[0] = Lower(word[0]);
        if (!out.empty()) out += ' ';
        out += word;
    }
    return out;
}
}  // namespace

// Entries have the form name=verb. With "Drawer=Open", both "Drawer" and "Drawer2" give "Open",
// since trailing digits are ignored. The first match wins, so an entry for a numbered object must
// stand before the one for its base name. No match gives an empty string.
std::string GameCanvas::VerbFor(const std::string& objectName) const {
    std::string base = objectName;
    while (!base.empty() && IsDigit(base.back())) base.pop_back();
    for (const std::string& entry : promptVerbs) {
        const size_t eq = entry.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = entry.substr(0, eq);
        if (key == objectName || key == base) return entry.substr(eq + 1);
    }
    return {};
}

// Unlike VerbFor, this compares the full name, digits included: an entry for "Drawer" does not
// cover "Drawer2", which falls through to Readable. Blank names come back unchanged, so
// RefreshInfo can hide the plate.
std::string GameCanvas::ShownName(const std::string& name) const {
    if (name.find_first_not_of(' ') == std::string::npos) return name;
    for (const std::string& entry : shownNames) {
        const size_t eq = entry.find('=');
        if (eq != std::string::npos && entry.compare(0, eq, name) == 0 && eq == name.size())
            return entry.substr(eq + 1);
    }
    return Readable(name);
}

void GameCanvas::ShowActionButton(bool shown) {
    // Recorded even when no button object is set, so the flag holds the last request and not what
    // is on screen.
    actionButtonShown = shown;
    if (engine::GameObject* button = actionBtn.get(); button && button->activeSelf() != shown) button->SetActive(shown);
}

void GameCanvas::Blink() { PlayBlinking("Blink"); }

void GameCanvas::PlayBlinking(const std::string& clip) {
    engine::GameObject* image = image_Blinking.get();
    if (!image) return;
    // The old routine would otherwise hide the image while the new clip is playing.
    if (blinkRoutine_) StopRoutine(blinkRoutine_);
    image->SetActive(true);
    auto* anim = image->GetComponent<engine::Animation>();
    if (anim) {
        // Rewound by hand so that a clip already under way starts from its beginning again.
        if (engine::AnimationState* state = anim->State(clip)) state->time = 0;
        anim->Play(clip);
    }
    blinkRoutine_ = StartRoutine(HideBlinkingWhenDone(clip));
}

// Takes the clip by value because the routine outlives the call, and the caller's string may be
// gone by the time it resumes.
engine::Routine GameCanvas::HideBlinkingWhenDone(std::string clip) {
    blinkClip_ = std::move(clip);
    // A missing image or Animation also ends the wait, so an image without an Animation is hidden
    // again instead of covering the screen for good.
    co_await engine::WaitUntil([this] {
        engine::GameObject* img = image_Blinking.get();
        auto* a = img ? img->GetComponent<engine::Animation>() : nullptr;
        return !a || !a->IsPlaying(blinkClip_);
    });
    blinkRoutine_ = 0;
    if (engine::GameObject* img = image_Blinking.get()) img->SetActive(false);
}

// Leaves the profile's mode alone, so Escape finds the same case again and continues. OnPaused
// runs last, when the clock, isPaused and the game UI are already in their paused state.
void GameCanvas::Click_Pause() {
    FreePointer();
    if (HeroPlayerScript* player = HeroPlayerScript::Instance.get()) player->DeactivatePlayer();
    PlayerRig::SetLookEnabled(false);
    world().SetTimeScale(0);
    isPaused = true;
    Hide_GameUI();
    OnPaused.Invoke();
}

// Undoes Click_Pause step by step. The time scale is set to 1, not to the value it had before the
// pause.
void GameCanvas::Click_Continue() {
    LockPointer();
    if (HeroPlayerScript* player = HeroPlayerScript::Instance.get()) {
        player->ActivatePlayerInputs();
        player->ActivatePlayer();
    }
    PlayerRig::SetLookEnabled(true);
    world().SetTimeScale(1);
    isPaused = false;
    Show_GameUI();
    OnContinued.Invoke();
}

// Leaving or restarting from the pause panel would otherwise carry the stopped clock over.
void GameCanvas::Click_BacktoMenu() {
    world().SetTimeScale(1);
    engine::SceneManager::Of(world()).LoadScene("MainMenu");
}

void GameCanvas::Click_Restart() {
    world().SetTimeScale(1);
    auto& scenes = engine::SceneManager::Of(world());
    scenes.LoadScene(scenes.ActiveSceneName());
}

// Neither the mode, the clock nor isPaused changes here, so game time goes on while the note is
// up.
void GameCanvas::Click_ShowNote() {
    Hide_GameUI();
    if (HeroPlayerScript* player = HeroPlayerScript::Instance.get()) player->DeactivatePlayer();
}

void GameCanvas::Show_GameUI() {
    if (engine::GameObject* panel = Panel_GameUI.get()) panel->SetActive(true);
}

void GameCanvas::Hide_GameUI() {
    if (engine::GameObject* panel = Panel_GameUI.get()) panel->SetActive(false);
}

// Switches no panel itself; that is left to the OnSellerShopShown list, which runs after the
// inventory has loaded its objects. The time scale is not touched, so the game clock runs on
// behind the shop.
void GameCanvas::Show_Panel_SellerShop() {
    SetMode(Mode::InSellerList);
    SetController(false);
    if (InventoryManager* inventory = InventoryManager::Instance.get()) inventory->LoadAllObjects();
    isPaused = true;
    FreePointer();
    PlayerRig::SetLookEnabled(false);
    OnSellerShopShown.Invoke();
}

// Always returns to Free, whatever the mode was before the shop opened. The controller, the look
// and the pointer are all restored here, because Show_Panel_SellerShop took each of them away.
void GameCanvas::Hide_Panel_SellerShop() {
    SetMode(Mode::Free);
    SetController(true);
    if (HeroPlayerScript* player = HeroPlayerScript::Instance.get()) player->ActivatePlayer();
    PlayerRig::SetLookEnabled(true);
    isPaused = false;
    LockPointer();
    OnSellerShopHidden.Invoke();
}

}  // namespace Corvale
