/*
 * Turns the running game's state into log lines by comparing it after each frame with what was
 * last reported, so a line appears on a change and not on every frame. AfterFrame follows the
 * player's aim and tasks first, then the boarding counters; Summary reads the current state afresh
 * and remembers nothing. The game objects are reached through their Instance pointers, and a
 * missing one just leaves out its part.
 */
#include "app/gameplay_report.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "game/flight/boarding_manager.h"
#include "game/flight/flight_manager.h"
#include "kit/items/item_script.h"
#include "kit/player/hero_player_script.h"
#include "kit/profile/advanced_game_manager.h"
#include "kit/tasks/task_manager.h"

void GameplayReport::ReportPlayer(const engine::World& world) {
    if (const Corvale::HeroPlayerScript* player = Corvale::HeroPlayerScript::Instance.get()) {
        const Corvale::ItemScript* item = player->InteractableObject.get();
        // Aiming at nothing becomes "". That is remembered but not logged, so looking away and
        // back at the same item logs it again.
        std::string aim = item ? item->gameObject().name() : "";
        if (aim != lastAim_) {
            lastAim_ = aim;
            if (!aim.empty()) engine::Log::Info("Player aims at " + aim);
        }
    }
    const Corvale::TaskManager* tasks = Corvale::TaskManager::Instance.get();
    if (!tasks) return;
    for (const Corvale::TaskItem& task : tasks->Tasks) {
        // done_ holds the IDs already reported, which keeps a finished task from being logged
        // every frame.
        const bool known = std::find(done_.begin(), done_.end(), task.ID) != done_.end();
        if (task.isDone && !known) {
            done_.push_back(task.ID);
            char line[160];
            std::snprintf(line, sizeof line, "Task %d done at %.2f s: %s", task.ID, world.time().time, task.Title.c_str());
            engine::Log::Info(line);
        } else if (!task.isDone && known) {
            std::erase(done_, task.ID);  // the next flight starts the list over
        }
    }
}

void GameplayReport::AfterFrame(const engine::World& world) {
    ReportPlayer(world);
    const BoardingManager* boarding = BoardingManager::Instance.get();
    if (!boarding) return;
    // Both counters start at -1, so the first look counts as a change even with 0 seated.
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
    // Formatted separately because std::to_string would print six decimals.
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
