#pragma once
// One passenger seat. The seat checker hands it out (marking it occupied); it becomes free again
// only when its passenger is switched off while sitting on it.
#include "engine/core/game_object.h"
#include "engine/core/registry.h"

class Seat : public engine::Component {
public:
    static void Bind(engine::Binder<Seat>& b) {
        b.Field("isOccupied", &Seat::isOccupied);
        b.Field("seatAnchor", &Seat::seatAnchor);
    }

    bool isOccupied = false;
    // Where the passenger sits; a seat without one is never handed out.
    engine::TransformRef seatAnchor;
};
