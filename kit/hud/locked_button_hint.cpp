/*
 * Sends a click on to the button when it can be pressed, and otherwise shows the notice and starts
 * a timed routine that hides it. The id of that routine is kept in hide_, with 0 meaning none is
 * waiting. A repeated click stops the old routine first, or it would hide the renewed notice too
 * early.
 */
#include "kit/hud/locked_button_hint.h"

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "kit/audio/audio_manager.h"

namespace Corvale {

void LockedButtonHint::Bind(engine::Binder<LockedButtonHint>& b) {
    b.Field("button", &LockedButtonHint::button);
    b.Field("message", &LockedButtonHint::message);
    b.Field("notice", &LockedButtonHint::notice);
    b.Field("noticePanel", &LockedButtonHint::noticePanel);
    b.Field("showSeconds", &LockedButtonHint::showSeconds);
    b.Method("ShowWhyLocked", &LockedButtonHint::ShowWhyLocked);
}

void LockedButtonHint::Awake() {
    if (!button)
        if (engine::Transform* parent = transform().parent()) button = parent->gameObject().GetComponent<engine::Button>();
    if (engine::GameObject* panel = Panel()) panel->SetActive(false);
}

// Null when neither a panel nor a text is set; the callers then skip showing and hiding, but the
// sound still plays.
engine::GameObject* LockedButtonHint::Panel() const {
    if (engine::GameObject* panel = noticePanel.get()) return panel;
    engine::Text* text = notice.get();
    return text ? &text->gameObject() : nullptr;
}

void LockedButtonHint::OnPointerClick(engine::PointerEvent&) {
    engine::Button* b = button.get();
    if (b && b->IsInteractable()) {
        b->Press();
        return;
    }
    ShowWhyLocked();
}

bool LockedButtonHint::ShowWhyLocked() {
    engine::Button* b = button.get();
    // A missing button counts as locked, so the message is shown for it too.
    if (b && b->IsInteractable()) return false;
    if (engine::Text* text = notice.get()) text->SetText(message);
    if (engine::GameObject* panel = Panel()) panel->SetActive(true);
    if (AudioManager* audio = AudioManager::Instance.get()) audio->Play_Door_TryOpen();
    if (hide_) StopRoutine(hide_);
    hide_ = StartRoutine(HideNotice());
    return true;
}

bool LockedButtonHint::NoticeShown() const {
    const engine::GameObject* panel = Panel();
    return panel && panel->activeInHierarchy();
}

engine::Routine LockedButtonHint::HideNotice() {
    co_await engine::WaitSeconds(showSeconds);
    // Cleared once the wait is over, so the next click does not try to stop a routine that is
    // already finishing.
    hide_ = 0;
    if (engine::GameObject* panel = Panel()) panel->SetActive(false);
}

}  // namespace Corvale
