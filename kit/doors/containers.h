#pragma once
// A drawer an item of kind Drawer opens and closes; it may be locked, and then opens only with
// its key in the player's hands. The item lying inside can be aimed at 1 second after opening.
// Closing is immediate and unguarded; opening is guarded for 1 second.
//
// Lifecycle:
//   Start   switches off the collision shape of itemInDrawer.
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"

namespace Corvale {

class DrawerScript : public engine::Component {
public:
    static void Bind(engine::Binder<DrawerScript>& b);

    static constexpr float RepeatGuard = 1.0f;
    static constexpr float RevealDelay = 1.0f;

    bool isOpened = false;
    bool isLocked = false;
    int KeyID_ToOpen = 0;
    float LastTimeTry = 0;
    engine::Ref<engine::GameObject> itemInDrawer;

    void Start() override;
    void Interact();
};

// A cabinet an item of kind Cabinet opens once; it never closes. Opening switches off its own
// sphere shape (it can no longer be aimed at) and reveals the item inside after 1 second.
//
// Lifecycle:
//   Start   switches off the collision shape of itemInCabinet.
class CabinetScript : public engine::Component {
public:
    static void Bind(engine::Binder<CabinetScript>& b);

    bool isOpened = false;
    engine::Ref<engine::GameObject> itemInCabinet;

    void Start() override;
    void Open();
};

// The shared reveal step: waits 1 second of game time, then switches the item's collision
// shape on, so it can be aimed at.
engine::Routine RevealItem(engine::Ref<engine::GameObject> item, float delay);
// Switches the first collision shape of the object on or off (nothing without one).
void SetItemCollider(engine::GameObject* item, bool on);

}  // namespace Corvale
