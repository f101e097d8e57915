#pragma once
// Boarding counters and the passengers that have sat down. The drink tray reads
// seatedNPCsList to tell when every seated passenger holds a glass; passengers report
// themselves through NotifyNPCSeated when they sit.
//
// Lifecycle:
//   Awake   every instance takes the Instance slot (no duplicate test).
#include <cstdint>
#include <vector>

#include "engine/core/event_list.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"

class NPC_Controller;

class BoardingManager : public engine::Component {
public:
    static inline engine::Ref<BoardingManager> Instance;
    static void Bind(engine::Binder<BoardingManager>& b);

    // ---- fields ----
    std::vector<engine::Ref<NPC_Controller>> seatedNPCsList;
    engine::Multicast OnBoardingComplete;  // run by FlightManager::BoardingCompleteState
    int32_t totalNPCs = 0;
    int32_t seatedNPCs = 0;

    void Awake() override;

    // ---- operations ----
    void StartBoarding(int npcCount);
    // Counts every call; lists each passenger once.
    void NotifyNPCSeated(engine::Ref<NPC_Controller> npc);
    // The list itself, not a copy.
    std::vector<engine::Ref<NPC_Controller>>& GetAllSeatedNPCs() { return seatedNPCsList; }
    // The coffee service asks for one glass per passenger of this flight: bound as the coffee
    // task's starting call, when the boarding count is known.
    void OrderCoffeeForEveryone();
    // A new flight boards from nothing: counters back to 0 and no passenger seated. Bound in
    // the flight manager's onFlightChanged.
    void ResetForNewFlight();
};
