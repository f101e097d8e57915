#pragma once
// The cabin's seats, handed out in list order.
//
// Lifecycle:
//   Awake   every instance takes the Instance slot (no duplicate test).
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "game/npc/seat.h"

class SeatsChecker : public engine::Component {
public:
    static inline engine::Ref<SeatsChecker> Instance;
    static void Bind(engine::Binder<SeatsChecker>& b);

    // The order of this list is the order in which seats fill.
    std::vector<engine::Ref<Seat>> allSeats;

    void Awake() override;

    // The first seat that is free and has an anchor, marked occupied in the same step (so no
    // two passengers are ever handed one seat); none when every seat is taken.
    engine::Ref<Seat> GetAvailableSeat();
};
