#pragma once
// A ray as a value: an origin and a unit direction. Header-only, so a camera can hand one out
// without linking physics.
#include "engine/math/math.h"

namespace engine {

struct Ray {
    Vector3 origin{};
    Vector3 direction{0, 0, 1};

    Ray() = default;
    // The direction is normalised; a zero direction stays zero (a cast along it hits nothing).
    Ray(Vector3 o, Vector3 d) : origin(o), direction(d.Normalized()) {}

    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
