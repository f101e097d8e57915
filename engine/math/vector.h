/*
 * Supplies the small value types that the matrix and quaternion code computes with. Operators work
 * component by component and return new values, while the compound forms change the vector in
 * place. Length-based helpers compare squared lengths where they can and take a root only when
 * needed. Degenerate input is mostly answered with a fixed value, such as zero from Normalized,
 * which callers can test for exactly.
 */
#pragma once
// Small float vectors. Space is left-handed with y up: +x is right, +y up, +z forward.
// The math types have constructors, so Vector3(1, 2, 3) reads the same with every compiler
// (parenthesised aggregate initialisation is not everywhere yet).

#include <cmath>

#include "engine/math/mathf.h"

namespace engine {

// Two floats passed by value; a default-constructed one is zero.
struct Vector2 {
    float x = 0, y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    // A zero s is not caught and gives infinities or NaN, so callers test the divisor first, as
    // Normalized does.
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    constexpr Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr Vector2& operator/=(float s) { x /= s; y /= s; return *this; }
    constexpr bool operator==(const Vector2&) const = default;

    float Magnitude() const { return std::sqrt(x * x + y * y); }
    // Avoids the square root, which is enough for comparing lengths: test against the square of
    // the limit.
    constexpr float SqrMagnitude() const { return x * x + y * y; }
    // A (near) zero vector stays zero.
    Vector2 Normalized() const {
        float m = Magnitude();
        // Below the cutoff the direction would be mostly rounding noise, so the result is exactly
        // zero instead of a unit vector.
        return m > 1e-5f ? *this / m : Vector2{};
    }

    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
    // t is clamped to [0, 1].
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) {
        // With a.x = 0 and b.x = 10, t = 0.25 gives 2.5, while t = 3 is clamped and gives 10.
        t = Mathf::Clamp01(t);
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }

    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
};
constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

// Serves for points, directions and scales alike; the type does not tell them apart, so the caller
// picks the matching matrix method.
struct Vector3 {
    float x = 0, y = 0, z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    // Exact comparison; use ApproxEqual for computed values.
    constexpr bool operator==(const Vector3&) const = default;

    // 0 -> x, 1 -> y, anything else -> z.
    constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    // The const form returns a copy, so components can be written by index only through a
    // non-const vector.
    constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    // A (near) zero vector stays zero.
    Vector3 Normalized() const {
        float m = Magnitude();
        // Callers rely on this exact zero: AngleAxis, LookRotation and LookAt compare the squared
        // length with 0 to detect a missing direction.
        return m > 1e-5f ? *this / m : Vector3{};
    }

    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Cross(right, up) == forward.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        // Swapping a and b flips the sign, so argument order matters: up x forward is right,
        // forward x up is left. Parallel vectors give zero, and otherwise the length is |a||b|
        // times the sine of the angle between them.
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
        // A t outside 0 to 1 extrapolates: from 0 to 10, t = 1.5 gives 15. At t = 1 rounding may
        // leave the result slightly off b.
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    // t is clamped to [0, 1].
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    // Moves current towards target by at most maxDistanceDelta; never overshoots.
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
        Vector3 to = target - current;
        float sqr = to.SqrMagnitude();
        // The sign test matters because squaring hides it: with the target 3 away and a step of
        // -5, 9 <= 25 would wrongly snap to the target. A negative step instead moves away from
        // it. The zero test guards the division below.
        if (sqr == 0.0f || (maxDistanceDelta >= 0.0f && sqr <= maxDistanceDelta * maxDistanceDelta))
            return target;
        return current + to / std::sqrt(sqr) * maxDistanceDelta;
    }
    // Component-wise product.
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    // Projection onto the line along onNormal (which need not be unit); zero for a zero normal.
    static constexpr Vector3 Project(Vector3 v, Vector3 onNormal) {
        // Dividing by the squared length stands in for normalising onNormal. For v = (3, 4, 0) and
        // onNormal = (2, 0, 0) the factor is 6 / 4 = 1.5, which gives (3, 0, 0).
        float sqr = Dot(onNormal, onNormal);
        if (sqr < 1e-15f) return {};
        return onNormal * (Dot(v, onNormal) / sqr);
    }
    static constexpr Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal) {
        // What remains is perpendicular to planeNormal. A zero normal projects to zero, so v comes
        // back unchanged.
        return v - Project(v, planeNormal);
    }
    // Unsigned angle in degrees, in [0, 180]; 0 if either vector is zero.
    static float Angle(Vector3 from, Vector3 to) {
        float denom = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
        if (denom < 1e-15f) return 0.0f;
        // Rounding can take the cosine of parallel vectors just past 1, where acos would return
        // NaN, hence the clamp.
        return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }
    static Vector3 ClampMagnitude(Vector3 v, float maxLength) {
        float sqr = v.SqrMagnitude();
        // With maxLength = 5, (6, 8, 0) has length 10 and is halved to (3, 4, 0). Expects a
        // non-negative maxLength, since a negative one would reverse long vectors.
        if (sqr > maxLength * maxLength) return v * (maxLength / std::sqrt(sqr));
        return v;
    }
    static constexpr Vector3 Min(Vector3 a, Vector3 b) {
        // Each component is chosen separately, so the result may equal neither input: (1, 5, 0)
        // and (2, 3, 0) give (1, 3, 0). Folding points through Min and Max yields the corners of
        // their bounding box.
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
    }
    static constexpr Vector3 Max(Vector3 a, Vector3 b) {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
    }

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }
};
constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

// Component-wise within eps.
inline bool ApproxEqual(Vector3 a, Vector3 b, float eps = 1e-4f) {
    // The tolerance is absolute, so large coordinates may need a bigger eps. A NaN component makes
    // the result false.
    return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps;
}

// Carries homogeneous coordinates for Matrix4x4: w = 1 lets the translation column act on a point,
// w = 0 cancels it for a direction. The operators treat w like the other components, so adding two
// points gives w = 2.
struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    constexpr Vector4 operator+(Vector4 o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    constexpr Vector4 operator-(Vector4 o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    constexpr Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    constexpr Vector4 operator/(float s) const { return {x / s, y / s, z / s, w / s}; }
    constexpr bool operator==(const Vector4&) const = default;

    static constexpr float Dot(Vector4 a, Vector4 b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static constexpr Vector4 zero() { return {0, 0, 0, 0}; }
    static constexpr Vector4 one() { return {1, 1, 1, 1}; }
};

}  // namespace engine
