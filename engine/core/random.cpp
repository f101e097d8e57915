/*
 * Draws all its numbers from one 64-bit Mersenne Twister built on first use, so each draw shifts
 * what later calls return. The sphere and circle functions pick points in the enclosing cube or
 * square and retry until one fits, so they use a varying number of draws.
 */
#include "engine/core/random.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace engine::Random {
namespace {
uint64_t g_seed = 0x5eed;
std::mt19937_64& Gen() {
    static std::mt19937_64 gen(g_seed);
    return gen;
}
// 24 random bits give every float in [0, 1] on an even grid, 1.0 included.
float Unit() { return static_cast<float>(Gen()() >> 40) / static_cast<float>((1u << 24) - 1); }
}  // namespace

void InitState(uint64_t seed) {
    g_seed = seed;
    Gen().seed(seed);
}
uint64_t Seed() { return g_seed; }

int Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened to 64 bits because the span can exceed an int: from -2147483648 to 2147483647 it is
    // 4294967295. The distribution includes its upper bound, hence span - 1.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    std::uniform_int_distribution<uint64_t> d(0, span - 1);
    return static_cast<int>(minInclusive + static_cast<int64_t>(d(Gen())));
}

float Range(float minInclusive, float maxInclusive) {
    float v = minInclusive + (maxInclusive - minInclusive) * Unit();
    // Rounding can land a hair beyond the far end; both ends are part of the range.
    return std::clamp(v, std::min(minInclusive, maxInclusive), std::max(minInclusive, maxInclusive));
}

float value() { return Unit(); }

Vector3 insideUnitSphere() {
    while (true) {
        Vector3 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (v.SqrMagnitude() <= 1.0f) return v;
    }
}

Vector3 onUnitSphere() {
    while (true) {
        Vector3 v = insideUnitSphere();
        // A point too close to the centre is redrawn, since normalizing it would divide by almost
        // zero.
        if (v.SqrMagnitude() > 1e-6f) return v.Normalized();
    }
}

Vector2 insideUnitCircle() {
    while (true) {
        Vector2 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (v.SqrMagnitude() <= 1.0f) return v;
    }
}

}  // namespace engine::Random
