#pragma once
// The one seeded random generator. Tests and the autopilot seed it to repeat a run exactly.
//
// Range rules (the ones game code relies on):
//   Range(int min, int max)     -> min inclusive, max EXCLUSIVE; returns min when max <= min.
//   Range(float min, float max) -> min and max both INCLUSIVE; min and max may be swapped.
//   value()                     -> [0, 1] inclusive.
#include <cstdint>

#include "engine/math/math.h"

namespace engine::Random {

void InitState(uint64_t seed);
uint64_t Seed();
int Range(int minInclusive, int maxExclusive);
float Range(float minInclusive, float maxInclusive);
float value();
Vector3 insideUnitSphere();
Vector3 onUnitSphere();
Vector2 insideUnitCircle();

}  // namespace engine::Random
