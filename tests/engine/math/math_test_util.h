/*
 * Gives the math tests readable failure output and tolerant comparisons: the Near overloads return
 * an assertion result that prints both values when they differ by more than eps.
 */
#pragma once
// gtest printers and matchers for the math types.

#include <gtest/gtest.h>

#include <ostream>

#include "engine/math/math.h"

namespace engine {

// The printers live in namespace engine so that argument-dependent lookup finds them from gtest
// and from the global Near functions.
inline std::ostream& operator<<(std::ostream& os, Vector3 v) {
    return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline std::ostream& operator<<(std::ostream& os, Quaternion q) {
    return os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
// Prints row by row through m(r, c), although the elements are stored by column.
inline std::ostream& operator<<(std::ostream& os, const Matrix4x4& m) {
    os << "[";
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) os << (c ? " " : "") << m(r, c);
        os << (r < 3 ? "; " : "]");
    }
    return os;
}

}  // namespace engine

inline testing::AssertionResult Near(engine::Vector3 a, engine::Vector3 b, float eps = 1e-4f) {
    if (engine::ApproxEqual(a, b, eps)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << a << " != " << b;
}
inline testing::AssertionResult Near(engine::Quaternion a, engine::Quaternion b, float eps = 1e-4f) {
    if (engine::ApproxEqual(a, b, eps)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << a << " != " << b;
}
inline testing::AssertionResult Near(const engine::Matrix4x4& a, const engine::Matrix4x4& b,
                                     float eps = 1e-4f) {
    // Compares in storage order and names the first differing element; index i is row i % 4,
    // column i / 4.
    for (int i = 0; i < 16; ++i)
        if (std::fabs(a.m[i] - b.m[i]) > eps)
            return testing::AssertionFailure() << a << " != " << b << " at m[" << i << "]";
    return testing::AssertionSuccess();
}
