/*
 * Ties the flight manager to the next button: Start subscribes, locks the button and opens the
 * first flight, and a landing later reaches EnableNextButton through onLevelComplete.
 */
#include "game/flight/level_manager.h"

#include "engine/core/checks.h"
#include "engine/core/log.h"
#include "engine/core/singleton.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/flight/flight_manager.h"

void LevelManager::Bind(engine::Binder<LevelManager>& b) {
    b.Field("completePanel", &LevelManager::completePanel);
    b.Field("nextButton", &LevelManager::nextButton);
}

void LevelManager::Awake() { engine::ClaimUniqueSingleton(Instance, this); }

void LevelManager::Start() {
    FlightManager* flights = FlightManager::Instance.get();
    // Without a flight manager nothing is drawn and the button stays as the scene set it.
    if (!engine::Require(flights, *this, "No FlightManager in the scene.")) {
        return;
    }
    engine::Ref<LevelManager> self = this;
    flights->onLevelComplete.AddListener([self] {
        if (self) self->EnableNextButton();
    });
    if (engine::Button* next = nextButton.get()) next->interactable = false;
    // Comes last, so the listeners of its state change find the button already locked.
    flights->Initialize();
}

void LevelManager::EnableNextButton() {
    if (engine::Button* next = nextButton.get()) next->interactable = true;
    engine::Log::Info("Level complete! Ready for next flight.");
}
