#pragma once
// Clicks a button from an event list: runs its click list as a click would, whether or not the
// button is interactable or shown.
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/ui/button.h"

class ButtonInvoker : public engine::Component {
public:
    static void Bind(engine::Binder<ButtonInvoker>& b) {
        b.Field("Button", &ButtonInvoker::Button);
        b.Method("OnClickInvokeButtton", &ButtonInvoker::OnClickInvokeButtton);
    }

    engine::Ref<engine::Button> Button;

    void OnClickInvokeButtton() {
        if (engine::Button* button = Button.get()) button->onClick.Invoke();
    }
};
