#include "app/gameplay_report.h"

#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "game/flight/boarding_manager.h"
#include "game/flight/flight_manager.h"
#include "kit/profile/advanced_game_manager.h"

void GameplayReport::AfterFrame(const engine::World& world) {
    const BoardingManager* boarding = BoardingManager::Instance.get();
    if (!boarding) return;
    if (boarding->seatedNPCs == lastSeated_ && boarding->totalNPCs == lastTotal_) return;
    lastSeated_ = boarding->seatedNPCs;
    lastTotal_ = boarding->totalNPCs;
    if (lastTotal_ <= 0) return;  // counters cleared for the next flight
    char line[96];
    std::snprintf(line, sizeof line, "Boarding at %.2f s: %d of %d passengers seated", world.time().time, lastSeated_,
                  lastTotal_);
    engine::Log::Info(line);
}

std::string GameplayReport::Summary(const engine::World& world) const {
    const FlightManager* flights = FlightManager::Instance.get();
    if (!flights) return "";
    char time[32];
    std::snprintf(time, sizeof time, "%.2f", world.time().time);
    std::string line = std::string("Gameplay at ") + time + " s: ";
    if (const auto& f = flights->GetCurrentFlight())
        line += "flight " + f->flightNumber + " " + f->departureAirport + " to " + f->destinationAirport + ", ";
    line += engine::EnumName(flights->GetCurrentState());
    if (const BoardingManager* boarding = BoardingManager::Instance.get())
        line += ", " + std::to_string(boarding->seatedNPCs) + " of " + std::to_string(boarding->totalNPCs) +
                " passengers seated";
    if (const Corvale::AdvancedGameManager* profile = Corvale::AdvancedGameManager::Instance.get())
        line += ", money " + std::to_string(profile->playerValues.Money);
    return line;
}
