#pragma once
// One flight on offer: a data row authored with the game's content (never created by code).
#include <memory>
#include <optional>
#include <string>

#include "engine/core/registry.h"
#include "engine/render/sprite.h"

struct FlightData {
    std::string flightNumber;                   // board and log
    std::string airline;                        // carried, not shown
    std::string departureAirport;
    std::shared_ptr<engine::Sprite> fromSprite;
    std::string destinationAirport;
    std::shared_ptr<engine::Sprite> toSprite;
    std::string scheduledDeparture;             // shown as written
    std::string scheduledArrival;
    float flightDuration = 0;                   // carried, not used
    std::string aircraftType;
    std::string registrationNumber;

    static void BindRecord(engine::RecordBinder<FlightData>& b) {
        b.Field("flightNumber", &FlightData::flightNumber);
        b.Field("airline", &FlightData::airline);
        b.Field("departureAirport", &FlightData::departureAirport);
        b.Field("fromSprite", &FlightData::fromSprite);
        b.Field("destinationAirport", &FlightData::destinationAirport);
        b.Field("toSprite", &FlightData::toSprite);
        b.Field("scheduledDeparture", &FlightData::scheduledDeparture);
        b.Field("scheduledArrival", &FlightData::scheduledArrival);
        b.Field("flightDuration", &FlightData::flightDuration);
        b.Field("aircraftType", &FlightData::aircraftType);
        b.Field("registrationNumber", &FlightData::registrationNumber);
    }
};

// "No flight" is written as null, so the current flight can be read by name like any field.
template <>
struct engine::Codec<std::optional<FlightData>> {
    static bool Read(const Json& j, std::optional<FlightData>& v, ReadContext& ctx, std::string& err) {
        if (j.is_null()) {
            v.reset();
            return true;
        }
        FlightData f;
        if (!Codec<FlightData>::Read(j, f, ctx, err)) return false;
        v = std::move(f);
        return true;
    }
    static Json Write(const std::optional<FlightData>& v) { return v ? Codec<FlightData>::Write(*v) : Json(); }
};
