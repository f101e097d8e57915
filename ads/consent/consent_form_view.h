#pragma once
// The consent form and the privacy-options form as the player sees them: a panel over the game
// with a short text and two buttons, shown while the consent service has a form open. Built of
// the engine's interface elements under its own object when it wakes.
#include "engine/core/registry.h"

namespace engine {
class GameObject;
class Text;
class Button;
}  // namespace engine

class ConsentFormView : public engine::Component {
public:
    static void Bind(engine::Binder<ConsentFormView>&) {}
    void Awake() override;
    // Runs with game time stopped too: the form is up exactly while a form is open.
    void Update() override;

    engine::GameObject* panel() const { return panel_; }
    engine::Text* message() const { return message_; }
    engine::Button* acceptButton() const { return accept_; }
    engine::Button* declineButton() const { return decline_; }

private:
    void Answer(bool consent);
    engine::GameObject* panel_ = nullptr;
    engine::Text* message_ = nullptr;
    engine::Button* accept_ = nullptr;
    engine::Button* decline_ = nullptr;
};
