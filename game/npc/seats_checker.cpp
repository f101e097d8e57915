/*
 * Finds a seat by scanning the list from the front at each request, so a freed early seat is
 * reused before later ones.
 */
#include "game/npc/seats_checker.h"

#include "engine/core/singleton.h"

void SeatsChecker::Bind(engine::Binder<SeatsChecker>& b) {
    b.Field("allSeats", &SeatsChecker::allSeats);
    b.Method("GetAvailableSeat", &SeatsChecker::GetAvailableSeat);
}

void SeatsChecker::Awake() { engine::ClaimSingleton(Instance, this); }

engine::Ref<Seat> SeatsChecker::GetAvailableSeat() {
    for (const engine::Ref<Seat>& seat : allSeats) {
        if (!seat || seat->isOccupied || !seat->seatAnchor) continue;
        // Marked before returning, so the next request skips it.
        seat->isOccupied = true;
        return seat;
    }
    return nullptr;
}
