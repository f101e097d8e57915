#pragma once
// Says why a button cannot be pressed yet. It sits on an element laid over the button (with an
// invisible graphic to be hit): a click while the button is locked shows `message` in the
// `notice` text for `showSeconds` of game time and plays the locked rattle; while the button can
// be pressed the click goes on to it, so the button works as before. `noticePanel` (the text's
// plate, or the text's own object when none is set) is shown while the message stands.
//
// Lifecycle:
//   Awake   takes the button from the parent when none is set; hides the notice.
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "engine/ui/pointer_events.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace Corvale {

class LockedButtonHint : public engine::Component, public engine::PointerHandler {
public:
    static void Bind(engine::Binder<LockedButtonHint>& b);

    engine::Ref<engine::Button> button;
    std::string message;
    engine::Ref<engine::Text> notice;
    engine::Ref<engine::GameObject> noticePanel;
    float showSeconds = 3;

    void Awake() override;

    uint32_t HandledEvents() const override { return Click; }
    void OnPointerClick(engine::PointerEvent& e) override;

    // A click on the locked button, also for code that clicks on the player's behalf: shows the
    // message. Returns false (and does nothing) while the button can be pressed.
    bool ShowWhyLocked();
    bool NoticeShown() const;

private:
    engine::Routine HideNotice();
    engine::GameObject* Panel() const;
    engine::RoutineId hide_ = 0;
};

}  // namespace Corvale
