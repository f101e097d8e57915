/*
 * Copies the flight manager's current flight and state into the scene's texts and images. Start
 * adds two listeners: a flight change redraws the whole board, while a state change redraws the
 * status line alone. A full redraw ends with the status line, so both paths meet in
 * UpdateStatusDisplay. The board keeps no copy of the flight and reads it from the manager at each
 * redraw.
 */
#include "game/flight/flight_display.h"

#include <algorithm>
#include <cctype>

#include "engine/core/singleton.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace {

// A text the scene left unset is skipped, so a board with fewer fields still fills the rest.
void SetText(const engine::Ref<engine::Text>& t, const std::string& s) {
    if (engine::Text* text = t.get()) text->SetText(s);
}

// The lambda takes unsigned char because toupper is undefined for negative values other than EOF,
// which a plain char can hold.
std::string UpperCase(std::string s) {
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
    // The listeners capture a Ref and test it on each call, because they stay in the manager's
    // lists and may run after this board is gone. A raw this would dangle there.
    engine::Ref<FlightDisplay> self = this;
    flights->onFlightStateChanged.AddListener([self](FlightManager::FlightState state) {
        if (self) self->UpdateStatusDisplay(state);
    });
    flights->onFlightChanged.AddListener([self] {
        if (self) self->UpdateFlightDisplay();
    });
    // The flight is already there if the level manager's Start ran before this one; otherwise the
    // routine waits for it.
    if (flights->GetCurrentFlight().has_value())
        UpdateFlightDisplay();
    else
        StartRoutine(ShowFirstFlight());
}

// Needed because FlightManager::Initialize announces a state but does not invoke onFlightChanged.
// The state listener would fill the status line for the first flight, but not the number, times or
// airports. Without a flight the routine goes on waiting.
engine::Routine FlightDisplay::ShowFirstFlight() {
    co_await engine::WaitUntil([] {
        FlightManager* flights = FlightManager::Instance.get();
        return flights && flights->GetCurrentFlight().has_value();
    });
    UpdateFlightDisplay();
}

// With no manager or no flight it returns early, and the board keeps what it last showed.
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
    if (engine::Image* from = FromSpriteDisplay.get()) from->sprite = f.fromSprite;
    if (engine::Image* to = ToSpriteDisplay.get()) to->sprite = f.toSprite;
    // Type "T1" with registration "R7" reads "T1 (R7)".
    SetText(aircraftText, f.aircraftType + " (" + f.registrationNumber + ")");
    UpdateStatusDisplay(flights->GetCurrentState());
}

// statusText is the source for the mirror: without it the method returns before flightStatusTxt is
// written. The mirror gets the words only, not the colour.
void FlightDisplay::UpdateStatusDisplay(FlightManager::FlightState state) {
    using S = FlightManager::FlightState;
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
        // Boarding_Complete reads "BOARDING_COMPLETE", underscore included, and after
        // Boarding_Started it is still in boardingColor.
        default:  // the other states show their own name; the colour stays
            status->SetText(UpperCase(engine::EnumName(state)));
            break;
    }
    SetText(flightStatusTxt, status->GetText());
}

// With the listeners in place, proceeding has already redrawn the board. The extra call covers a
// board whose Start found no manager and so added none.
void FlightDisplay::OnNextButtonClicked() {
    if (FlightManager* flights = FlightManager::Instance.get()) flights->ProceedToNextLevel();
    UpdateFlightDisplay();
}
