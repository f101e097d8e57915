#pragma once
// Scene singletons: a class-wide slot (a Ref, so a destroyed instance reads as empty) and three
// ways of filling it. Call one from the component's Awake.
//
//   static inline engine::Ref<GameManager> Instance;
//   void Awake() override { if (!engine::ClaimUniqueSingleton(Instance, this)) return; ... }
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

// The first live instance keeps the slot; a later one destroys its own object and returns false.
template <class T>
bool ClaimUniqueSingleton(Ref<T>& slot, T* self) {
    if (slot && slot.get() != self) {
        self->world().Destroy(&self->gameObject());
        return false;
    }
    slot = self;
    return true;
}

// Every new instance takes the slot, with no duplicate test.
template <class T>
void ClaimSingleton(Ref<T>& slot, T* self) {
    slot = self;
}

// Fills an empty slot with self (used in Awake); a live occupant stays.
template <class T>
void ClaimSingletonIfEmpty(Ref<T>& slot, T* self) {
    if (!slot) slot = self;
}

// The getter of the look-up variant: the slot, or else the first instance in the loaded scenes
// (which then fills the slot). Null when there is none.
template <class T>
T* LookupSingleton(Ref<T>& slot) {
    if (!slot) {
        if (World* w = World::CurrentOrNull()) slot = w->FindObjectOfType<T>(true);
    }
    return slot.get();
}

}  // namespace engine
