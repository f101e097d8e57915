#pragma once
// Small data components that give particular item kinds their values.
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "kit/profile/collactable_type.h"

namespace Corvale {

// A key's number, asked for by locked doors and drawers.
class KeyScript : public engine::Component {
public:
    static void Bind(engine::Binder<KeyScript>& b) {
        b.Field("KeyID", &KeyScript::KeyID);
        b.Field("isGrabbed", &KeyScript::isGrabbed);
    }
    int KeyID = 0;
    bool isGrabbed = false;  // set when picked up
};

// The length of a press-and-hold job: each held step removes 1 / durationForMaintain.
class ItemToMaintainScript : public engine::Component {
public:
    static void Bind(engine::Binder<ItemToMaintainScript>& b) {
        b.Field("durationForMaintain", &ItemToMaintainScript::durationForMaintain);
    }
    float durationForMaintain = 8;
};

// The value of a money bag.
class GainScript : public engine::Component {
public:
    static void Bind(engine::Binder<GainScript>& b) {
        b.Field("type", &GainScript::type);
        b.Field("amount", &GainScript::amount);
    }
    CollactableType type = CollactableType::Money;
    int amount = 0;
};

}  // namespace Corvale
