#include "game/flight/flight_manager.h"

#include "game/settings/player_settings_apply.h"

#include "engine/core/checks.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/singleton.h"
#include "engine/store/store.h"
#include "engine/ui/image.h"
#include "game/flight/boarding_manager.h"
#include "game/flight/level_manager.h"
#include "game/session/game_manager.h"
#include "kit/inventory/inventory_manager.h"
#include "kit/profile/advanced_game_manager.h"
#include "kit/tasks/task_manager.h"

void FlightManager::Bind(engine::Binder<FlightManager>& b) {
    b.Field("allFlights", &FlightManager::allFlights);
    b.Field("currentFlight", &FlightManager::currentFlight);
    b.Field("onFlightStateChanged", &FlightManager::onFlightStateChanged);
    b.Field("onLevelComplete", &FlightManager::onLevelComplete);
    b.Field("onFlightChanged", &FlightManager::onFlightChanged);
    b.Field("currentState", &FlightManager::currentState);
    b.Method("Initialize", &FlightManager::Initialize);
    b.Method("SetFlightState", &FlightManager::SetFlightState);
    b.Method("GetCurrentFlight", &FlightManager::GetCurrentFlight);
    b.Method("GetCurrentState", &FlightManager::GetCurrentState);
    b.Method("ProceedToNextLevel", &FlightManager::ProceedToNextLevel);
    b.Method("BoardingCompleteState", &FlightManager::BoardingCompleteState);
    b.Method("InFlightState", &FlightManager::InFlightState);
    b.Method("ReadyForLandingState", &FlightManager::ReadyForLandingState);
    b.Method("LandedState", &FlightManager::LandedState);
}

void FlightManager::Awake() { engine::ClaimUniqueSingleton(Instance, this); }

// The flight is drawn first, so state listeners can already read it. onFlightChanged is not
// invoked, so the cabin reset bound there does not run for the first flight.
void FlightManager::Initialize() {
    SelectNextFlight();
    SetFlightState(FlightState::Not_Started);
}

// With no flights on offer it logs an error and leaves currentFlight as it was; the callers carry
// on and still announce their state.
void FlightManager::SelectNextFlight() {
    if (!engine::RequireNotEmpty(allFlights, *this, engine::LogLevel::Error, "No flights available in FlightManager!")) {
        return;
    }
    // The last flight is not excluded: the same one may come twice in a row.
    int index = engine::Random::Range(0, static_cast<int>(allFlights.size()));
    // A copy of the row, so later edits to allFlights do not reach the flight being played.
    currentFlight = allFlights[static_cast<size_t>(index)];
    engine::Log::Info("Selected flight: " + currentFlight->flightNumber + " from " + currentFlight->departureAirport +
                      " to " + currentFlight->destinationAirport);
}

// The state is stored before the listeners run, so GetCurrentState gives them the new value. The
// Landed steps test the parameter, not currentState, so they still run if a listener sets another
// state meanwhile.
void FlightManager::SetFlightState(FlightState newState) {
    currentState = newState;
    engine::Log::Info("Flight state changed to: " + engine::EnumName(newState));
    onFlightStateChanged.Invoke(newState);
    if (newState != FlightState::Landed) return;
    // LevelManager listens here to unlock the next button, before the panel holding the result is
    // shown.
    onLevelComplete.Invoke();
    if (GameManager* session = GameManager::Instance.get()) session->playCompletionSound();
    if (LevelManager* level = LevelManager::Instance.get())
        if (engine::Image* panel = level->completePanel.get()) panel->gameObject().SetActive(true);
}

void FlightManager::ProceedToNextLevel() {
    engine::Store& store = engine::StoreOf(world());
    Corvale::AdvancedGameManager* profile = Corvale::AdvancedGameManager::Instance.get();
    int startingMoney = profile ? profile->StartingMoneyAmount : DefaultStartingMoney;
    int money = store.GetInt("Money", startingMoney);
    // What the money bought lasts as long as the money: the pieces owned and placed keep their
    // keys (the next flight stands the placed ones up again). The ads package's count of
    // interstitial requests goes on from flight to flight too, so the interstitial after the next
    // button follows its rules (the first skipped, then every other) instead of starting over,
    // and skipped, at every flight. Everything else starts over.
    const Corvale::InventoryManager* inventory = Corvale::InventoryManager::Instance.get();
    for (const std::string& key : store.Keys())
        if (key != MissFirstAdKey && (!inventory || !inventory->OwnsKey(key))) store.DeleteKey(key);
    store.SetInt("Money", money);
    ApplyPlayerSettings(world(), false);
    store.Save();

    SelectNextFlight();
    onFlightChanged.Invoke();
    SetFlightState(FlightState::Not_Started);

    if (Corvale::TaskManager* tasks = Corvale::TaskManager::Instance.get()) tasks->DoneTask(1);
    StartRoutine(AssignNextTaskLater());
}

engine::Routine FlightManager::AssignNextTaskLater() {
    co_await engine::WaitSeconds(NextTaskDelay);  // game time: a pause holds it
    AssignNextTask();
}

// Looks the task manager up after the delay instead of holding a pointer across the wait, during
// which it could be destroyed.
void FlightManager::AssignNextTask() {
    engine::Log::Info("Assigning next task...");
    if (Corvale::TaskManager* tasks = Corvale::TaskManager::Instance.get()) tasks->AssignTask(2);
}

// The state changes even when there is no boarding manager. A repeated call runs both lists again.
void FlightManager::BoardingCompleteState() {
    SetFlightState(FlightState::Boarding_Complete);
    if (BoardingManager* boarding = BoardingManager::Instance.get()) boarding->OnBoardingComplete.Invoke();
}
