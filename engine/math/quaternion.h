#pragma once
// Unit quaternions for rotations. Angles are in degrees throughout. Positive angles turn
// clockwise when looking along the axis (left-handed): +90 about x turns forward to down,
// +90 about y turns forward to right.

#include "engine/math/vector.h"

namespace engine {

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

    // a * b applies b first, then a.
    constexpr Quaternion operator*(Quaternion b) const {
        return {w * b.x + x * b.w + y * b.z - z * b.y,
                w * b.y + y * b.w + z * b.x - x * b.z,
                w * b.z + z * b.w + x * b.y - y * b.x,
                w * b.w - x * b.x - y * b.y - z * b.z};
    }
    // Rotates v (assumes a unit quaternion).
    constexpr Vector3 operator*(Vector3 v) const {
        // v' = v + 2w (q x v) + 2 q x (q x v)
        Vector3 q{x, y, z};
        Vector3 t = Vector3::Cross(q, v) * 2.0f;
        return v + t * w + Vector3::Cross(q, t);
    }

    // Rotation about z, then x, then y (q = qy * qx * qz), in degrees.
    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    static Quaternion Euler(Vector3 deg) { return Euler(deg.x, deg.y, deg.z); }
    // The angles Euler() would take to rebuild this rotation, each in [0, 360).
    Vector3 EulerAngles() const;

    static Quaternion AngleAxis(float angleDeg, Vector3 axis);
    static constexpr Quaternion Inverse(Quaternion q) {
        float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
        if (n <= 0.0f) return identity();
        return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
    }
    static constexpr float Dot(Quaternion a, Quaternion b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // Smallest angle between the two rotations, in [0, 180].
    static float Angle(Quaternion a, Quaternion b);
    // A zero quaternion normalises to identity.
    Quaternion Normalized() const;
    static Quaternion Normalize(Quaternion q) { return q.Normalized(); }

    // Spherical interpolation along the shorter arc; Slerp clamps t to [0, 1].
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
    // Normalised linear interpolation along the shorter arc, t clamped.
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);

    // Rotation that turns +z to forward with +y as close to up as possible.
    // A zero forward gives identity; an up parallel to forward picks another up.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
    // Shortest rotation turning direction from to direction to.
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
    // Turns from towards to by at most maxDegreesDelta; never overshoots.
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);
};

// Same rotation within eps per component; q and -q are the same rotation.
bool ApproxEqual(Quaternion a, Quaternion b, float eps = 1e-4f);

}  // namespace engine
