#pragma once
// The flight information board: flight number, times, airports with their pictures, the
// aircraft and a coloured status line (mirrored in a second status text).
//
// Lifecycle:
//   Awake   every instance takes the Instance slot (no duplicate test).
//   Start   follows the flight manager's state and flight lists and shows the current flight.
//           When the first flight has not been drawn yet (the level manager starts after the
//           board) the board fills itself in on the first frame that has one.
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/math/math.h"
#include "game/flight/flight_manager.h"

namespace engine {
class Text;
class Image;
}  // namespace engine

class FlightDisplay : public engine::Component {
public:
    static inline engine::Ref<FlightDisplay> Instance;
    static void Bind(engine::Binder<FlightDisplay>& b);

    // ---- fields (scene) ----
    engine::Ref<engine::Text> flightNumberText;
    engine::Ref<engine::Text> departureTimeText;
    engine::Ref<engine::Text> arrivalTimeText;
    engine::Ref<engine::Text> aircraftText;
    engine::Ref<engine::Text> Fromlocation;
    engine::Ref<engine::Text> ToLocation;
    engine::Ref<engine::Image> ToSpriteDisplay;
    engine::Ref<engine::Image> FromSpriteDisplay;
    engine::Ref<engine::Text> statusText;
    engine::Color boardingColor = engine::Color::white();
    engine::Color inFlightColor = engine::Color::white();
    engine::Color landingColor = engine::Color::white();
    engine::Color landedColor = engine::Color::white();
    engine::Ref<engine::Text> flightStatusTxt;  // mirrors statusText

    void Awake() override;
    void Start() override;

    // The next button: proceed, then refresh the board.
    void OnNextButtonClicked();

private:
    void UpdateFlightDisplay();
    void UpdateStatusDisplay(FlightManager::FlightState state);
    engine::Routine ShowFirstFlight();
};
