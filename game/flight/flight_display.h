#pragma once
// The flight information board: flight number, times, airports with their pictures, the
// aircraft and a coloured status line (mirrored in a second status text).
//
// Lifecycle:
//   Awake   every instance takes the Instance slot (no duplicate test).
//   Start   follows the flight manager's state and flight lists and shows the current flight.
//           When the first flight has not been drawn yet (the level manager starts after the
//           board) the board fills itself in on the first frame that has one.
#include <string>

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
    // The HUD's state label: the status in words ("Boarding complete"), where the board keeps
    // its own capitals.
    engine::Ref<engine::Text> flightStatusTxt;

    void Awake() override;
    void Start() override;

    // The next button: proceed, then refresh the board.
    void OnNextButtonClicked();

    // The state as the HUD's label reads it.
    static const char* StatusInWords(FlightManager::FlightState state);

    // The day clock follows the board's timetable: boarding opens this long before departure
    // and the clock reaches departure within PreFlightSeconds, then holds until take-off; in
    // flight it runs to ApproachMinutes before the arrival time, and from the approach to the
    // arrival itself, where it stands at touch-down.
    static constexpr int BoardingLeadMinutes = 40;
    static constexpr int ApproachMinutes = 10;
    static constexpr float PreFlightSeconds = 180;
    static constexpr float CruiseSeconds = 180;
    static constexpr float ApproachSeconds = 30;
    // "07:15" moved by a number of minutes, round the clock ("00:10" less 20 is "23:50");
    // anything that is no time comes back as it was.
    static std::string ShiftClock(const std::string& hhmm, int minutes);

private:
    void UpdateFlightDisplay();
    void UpdateStatusDisplay(FlightManager::FlightState state);
    engine::Routine ShowFirstFlight();
    void SyncClock(FlightManager::FlightState state);
    bool clockSynced_ = false;
    FlightManager::FlightState lastClockState_ = FlightManager::FlightState::Not_Started;
    std::string lastClockFlight_;
};
