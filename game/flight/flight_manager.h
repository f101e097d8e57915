#pragma once
// The flight cycle: the flights on offer, the one being played and its state machine from
// Not_Started to Landed. Every state change is announced on onFlightStateChanged; reaching
// Landed opens the level-complete panel. Proceeding keeps the player's money and what it bought
// (the inventory's keys: pieces owned and placed), clears every other stored value, draws the
// next flight and starts the task list over.
//
// The state machine has no guards: any state may follow any other, and setting the current
// state again announces it again.
//
// Lifecycle:
//   Awake   claims the Instance slot; a second live manager destroys its own object.
//   (the first flight is drawn by LevelManager's Start through Initialize)
//
// Calls out, each skipped when the component is absent: GameManager (completion sound),
// LevelManager (complete panel), BoardingManager (boarding-complete list), the kit's
// TaskManager (DoneTask / AssignTask), AdvancedGameManager (starting money) and
// InventoryManager (which keys are the inventory's).
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/event_list.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "game/flight/flight_data.h"

class FlightManager : public engine::Component {
public:
    enum class FlightState : int32_t {
        Not_Started = 0,
        Boarding_Started = 1,
        Boarding_Complete = 2,
        In_Flight = 3,
        ReadyForLanding = 4,
        Landed = 5,
    };
    using FlightStateEvent = engine::EventList<FlightState>;

    static inline engine::Ref<FlightManager> Instance;
    static void Bind(engine::Binder<FlightManager>& b);

    // ---- fields (scene) ----
    std::vector<FlightData> allFlights;
    std::optional<FlightData> currentFlight;
    FlightStateEvent onFlightStateChanged;
    engine::Multicast onLevelComplete;
    // Run once the next flight has been drawn; the scene resets the cabin from here (passengers
    // leave their seats, the tray refills, the task list and boarding counters start over).
    engine::Multicast onFlightChanged;
    FlightState currentState = FlightState::Not_Started;

    void Awake() override;

    // ---- operations ----
    // Draws the first flight and sets Not_Started. LevelManager calls it on its first frame.
    void Initialize();
    void SetFlightState(FlightState newState);
    const std::optional<FlightData>& GetCurrentFlight() const { return currentFlight; }
    FlightState GetCurrentState() const { return currentState; }
    // The board's next button: money (and the ads package's interstitial count) kept, store
    // cleared, next flight, task 1 done, task 2 assigned two game seconds later.
    void ProceedToNextLevel();
    // The spawner's end of boarding: Boarding_Complete, then the boarding manager's list.
    void BoardingCompleteState();
    // Bound in the scene (buttons, event lists, task calls).
    void InFlightState() { SetFlightState(FlightState::In_Flight); }
    void ReadyForLandingState() { SetFlightState(FlightState::ReadyForLanding); }
    void LandedState() { SetFlightState(FlightState::Landed); }

    // What proceeding writes as money when none is stored and there is no profile manager
    // (the profile's own default).
    static constexpr int DefaultStartingMoney = 50;
    // Kept across the proceed's clear, with the money.
    static constexpr const char* MissFirstAdKey = "MissFirstAd";
    static constexpr float NextTaskDelay = 2.0f;

private:
    void SelectNextFlight();
    void AssignNextTask();
    engine::Routine AssignNextTaskLater();
};

TTU_ENUM_NAMES(FlightManager::FlightState, "Not_Started", "Boarding_Started", "Boarding_Complete", "In_Flight",
               "ReadyForLanding", "Landed");
