#pragma once
// The drinks tray the player carries. Each serve takes the glass off the first slot that still
// shows one and flies a new glass from the tray to the passenger's hand in one second; every
// landing counts the coffee-service task. When every seated passenger holds a glass, or the tray
// has no glass left, the task is counted once more, the tray is put away and the next task is
// assigned.
//
// Lifecycle:
//   Awake   with no slots configured: a warning and the tray switches itself off; otherwise
//           every slot starts available.
// Switching the tray off ends every glass flight still under way (that glass stays where it
// was and is not counted) and a pending put-away.
#include <vector>

#include "engine/core/event_list.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"

class NPC_Controller;

class TrayScript : public engine::Component {
public:
    static void Bind(engine::Binder<TrayScript>& b);

    static constexpr int CoffeeServiceTaskID = 14;  // counted per landed glass
    static constexpr int NextTaskID = 15;           // assigned once the tray is put away
    static constexpr float FlightDuration = 1.0f;   // game seconds from tray to hand
    static constexpr float PutAwayDelay = 0.2f;

    // ---- fields (scene) ----
    std::vector<engine::TransformRef> glassTrayPositions;  // the slot's object shows a glass on the tray
    engine::Ref<engine::GameObject> glassTemplate;         // tagged "Glass"
    engine::Multicast OnTrayEmpty;                         // run when the tray is put away
    std::vector<engine::TransformRef> availablePoints;     // slots still showing a glass, slot order

    void Awake() override;
    // Taken up from the cart: the task arrow goes to the first passenger to serve.
    void OnEnable() override;

    // ---- operations ----
    // One glass to this passenger: the first available slot empties, and a glass flies from a
    // random slot (used ones included) to the passenger's hand. The passenger's highlight goes off.
    void ServeGlass(engine::Ref<NPC_Controller> npc);
    // The first available slot; none (with a log line) when the tray is empty.
    engine::TransformRef GetAvailablePoint();
    // Takes the slot off the tray (its glass disappears); nothing when it is not available.
    void RemovePoint(engine::TransformRef point);
    // For the next flight: every slot shows its glass again and is available, glasses left in
    // the air are removed, and the tray is switched on again.
    void RefillTray();
    // Points the task arrow at the nearest seated passenger still without a glass (none: as it was).
    void PointAtNextGuest();

private:
    // availablePoints = every slot; with no slots configured, warns and switches the tray off.
    bool ResetSlots();
    engine::Routine GlassFlight(engine::Ref<engine::GameObject> glass, engine::Ref<NPC_Controller> npc);
    engine::Routine PutAway();
    bool AllSeatedHaveGlass() const;

    std::vector<engine::Ref<engine::GameObject>> flying_;  // glasses made here that have not landed
};
