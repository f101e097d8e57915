/*
 * Writes the current flight onto a board of text and image widgets and drives the day clock from
 * the same timetable. Changes arrive through two lists of the flight manager: a new flight redraws
 * the board, a new state redraws the status line and then moves the clock. The clock step
 * remembers the state and flight it last acted on, so repeated notices do not restart a run. Start
 * must run before either list reaches the board.
 */
#include "game/flight/flight_display.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "engine/core/singleton.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "kit/world/day_night_manager.h"

namespace {

// A reference that resolves to nothing is skipped, so a board may leave out a text.
void SetText(const engine::Ref<engine::Text>& t, const std::string& s) {
    if (engine::Text* text = t.get()) text->SetText(s);
}

std::string UpperCase(std::string s) {
    // The unsigned char parameter matters: std::toupper is undefined for negative values, which a
    // plain char can hold.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

}  // namespace

void FlightDisplay::Bind(engine::Binder<FlightDisplay>& b) {
    b.Field("flightNumberText", &FlightDisplay::flightNumberText);
    b.Field("departureTimeText", &FlightDisplay::departureTimeText);
    b.Field("arrivalTimeText", &FlightDisplay::arrivalTimeText);
    b.Field("aircraftText", &FlightDisplay::aircraftText);
    b.Field("Fromlocation", &FlightDisplay::Fromlocation);
    b.Field("ToLocation", &FlightDisplay::ToLocation);
    b.Field("ToSpriteDisplay", &FlightDisplay::ToSpriteDisplay);
    b.Field("FromSpriteDisplay", &FlightDisplay::FromSpriteDisplay);
    b.Field("statusText", &FlightDisplay::statusText);
    b.Field("boardingColor", &FlightDisplay::boardingColor);
    b.Field("inFlightColor", &FlightDisplay::inFlightColor);
    b.Field("landingColor", &FlightDisplay::landingColor);
    b.Field("landedColor", &FlightDisplay::landedColor);
    b.Field("flightStatusTxt", &FlightDisplay::flightStatusTxt);
    b.Method("OnNextButtonClicked", &FlightDisplay::OnNextButtonClicked);
}

void FlightDisplay::Awake() { engine::ClaimSingleton(Instance, this); }

void FlightDisplay::Start() {
    FlightManager* flights = FlightManager::Instance.get();
    if (!flights) return;
    // The listeners hold a reference instead of the raw this, and test it on each call, because
    // the manager's lists may outlive the board.
    engine::Ref<FlightDisplay> self = this;
    flights->onFlightStateChanged.AddListener([self](FlightManager::FlightState state) {
        if (!self) return;
        self->UpdateStatusDisplay(state);
        self->SyncClock(state);
    });
    // Leaves the clock alone on purpose: ProceedToNextLevel raises this while the state is still
    // the old flight's, and the Not_Started that follows sets the clock for the new one.
    flights->onFlightChanged.AddListener([self] {
        if (self) self->UpdateFlightDisplay();
    });
    if (flights->GetCurrentFlight().has_value()) {
        UpdateFlightDisplay();
        SyncClock(flights->GetCurrentState());
    } else {
        StartRoutine(ShowFirstFlight());
    }
}

engine::Routine FlightDisplay::ShowFirstFlight() {
    // The manager is looked up afresh at each test, so no pointer is kept across frames.
    co_await engine::WaitUntil([] {
        FlightManager* flights = FlightManager::Instance.get();
        return flights && flights->GetCurrentFlight().has_value();
    });
    UpdateFlightDisplay();
    // Does nothing if the state listener has already synced the clock for this flight and state.
    if (FlightManager* flights = FlightManager::Instance.get()) SyncClock(flights->GetCurrentState());
}

void FlightDisplay::UpdateFlightDisplay() {
    FlightManager* flights = FlightManager::Instance.get();
    if (!flights) return;
    const std::optional<FlightData>& current = flights->GetCurrentFlight();
    if (!current.has_value()) return;
    const FlightData& f = current.value();
    SetText(flightNumberText, f.flightNumber);
    SetText(departureTimeText, f.scheduledDeparture);
    SetText(arrivalTimeText, f.scheduledArrival);
    SetText(Fromlocation, f.departureAirport);
    SetText(ToLocation, f.destinationAirport);
    // Assigned even when the flight has no picture, so the previous flight's sprite does not stay
    // up.
    if (engine::Image* from = FromSpriteDisplay.get()) from->sprite = f.fromSprite;
    if (engine::Image* to = ToSpriteDisplay.get()) to->sprite = f.toSprite;
    SetText(aircraftText, f.aircraftType + " (" + f.registrationNumber + ")");
    UpdateStatusDisplay(flights->GetCurrentState());
}

void FlightDisplay::UpdateStatusDisplay(FlightManager::FlightState state) {
    using S = FlightManager::FlightState;
    // Both labels depend on statusText: without it flightStatusTxt is not written either.
    engine::Text* status = statusText.get();
    if (!status) return;
    switch (state) {
        case S::Boarding_Started:
            status->SetText("BOARDING");
            status->color = boardingColor;
            break;
        case S::In_Flight:
            status->SetText("IN FLIGHT");
            status->color = inFlightColor;
            break;
        case S::ReadyForLanding:
            status->SetText("READY FOR LANDING");
            status->color = landingColor;
            break;
        case S::Landed:
            status->SetText("LANDED");
            status->color = landedColor;
            break;
        default:  // the other states show their own name; the colour stays
            status->SetText(UpperCase(engine::EnumName(state)));
            break;
    }
    SetText(flightStatusTxt, StatusInWords(state));
}

const char* FlightDisplay::StatusInWords(FlightManager::FlightState state) {
    using S = FlightManager::FlightState;
    switch (state) {
        case S::Not_Started: return "Waiting to board";
        case S::Boarding_Started: return "Boarding";
        case S::Boarding_Complete: return "Boarding complete";
        case S::In_Flight: return "In flight";
        case S::ReadyForLanding: return "Ready for landing";
        case S::Landed: return "Landed";
    }
    // Reached only by a value outside the listed states.
    return "";
}

std::string FlightDisplay::ShiftClock(const std::string& hhmm, int minutes) {
    std::optional<float> at = Corvale::DayNightManager::ParseClock(hhmm);
    if (!at) return hhmm;
    constexpr int day = 24 * 60;
    // The parsed time counts as seconds, so dividing by 60 gives minutes. C++ keeps the sign in a
    // remainder, hence the added day: "00:30" less 40 is -10, then 1430, which prints as "23:50".
    const int shifted = ((static_cast<int>(*at) / 60 + minutes) % day + day) % day;
    char out[8];
    std::snprintf(out, sizeof out, "%02d:%02d", shifted / 60, shifted % 60);
    return out;
}

void FlightDisplay::SyncClock(FlightManager::FlightState state) {
    using S = FlightManager::FlightState;
    Corvale::DayNightManager* clock = Corvale::DayNightManager::Instance.get();
    FlightManager* flights = FlightManager::Instance.get();
    // Returns before anything is remembered, so the first call that finds a clock and a flight
    // still counts as the first.
    if (!clock || !flights || !flights->GetCurrentFlight().has_value()) return;
    const FlightData& f = flights->GetCurrentFlight().value();
    // The board hears of one change more than once (its own refresh, the manager's lists).
    if (clockSynced_ && state == lastClockState_ && f.flightNumber == lastClockFlight_) return;
    // Read before the flag is set below, since the Not_Started case needs the old value.
    const bool first = !clockSynced_;
    clockSynced_ = true;
    lastClockState_ = state;
    lastClockFlight_ = f.flightNumber;
    switch (state) {
        case S::Not_Started: {
            // A 07:15 departure opens at 06:35, and the clock then covers those 40 minutes in
            // PreFlightSeconds.
            const std::string opens = ShiftClock(f.scheduledDeparture, -BoardingLeadMinutes);
            // The first flight sets the clock; a later one is a later departure, the next day
            // when it leaves earlier on the clock than the last one landed.
            if (first)
                clock->SetClock(opens);
            else
                clock->AdvanceClockTo(opens);
            clock->RunClockTo(f.scheduledDeparture, PreFlightSeconds);
            break;
        }
        case S::In_Flight:
            // For a 09:00 arrival the cruise ends at 08:50, leaving the last ten minutes to the
            // approach.
            clock->RunClockTo(ShiftClock(f.scheduledArrival, -ApproachMinutes), CruiseSeconds);
            break;
        case S::ReadyForLanding:
            clock->RunClockTo(f.scheduledArrival, ApproachSeconds);
            break;
        case S::Landed:
            clock->RunClockTo(f.scheduledArrival, 0);
            break;
        // No new target here: the run towards departure begun at Not_Started is left as it is.
        case S::Boarding_Started:
        case S::Boarding_Complete:
            break;
    }
}

void FlightDisplay::OnNextButtonClicked() {
    if (FlightManager* flights = FlightManager::Instance.get()) flights->ProceedToNextLevel();
    // The manager's lists have normally redrawn the board by now; this also covers a board that
    // found no manager to follow in Start.
    UpdateFlightDisplay();
}
