#pragma once
// A door that opens and closes by playing its "Door" tweens (on the same object) forwards and
// backwards. It keeps only its open flag.
#include "engine/anim/tween.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"

class Door : public engine::Component {
public:
    static void Bind(engine::Binder<Door>& b) {
        b.Field("isOpen", &Door::isOpen);
        b.Method("DoorToggle", &Door::DoorToggle);
    }

    bool isOpen = false;

    void DoorToggle() {
        isOpen = !isOpen;
        if (isOpen)
            engine::Tweens::PlayForward(gameObject(), "Door");
        else
            engine::Tweens::PlayBackwards(gameObject(), "Door");
    }
};
