/*
 * Creates, converts and interpolates rotations held as quaternions. Angles, directions and axis
 * triples are turned into unit quaternions, with identity as the answer for input that has no
 * direction. The interpolators first bring both ends to the same sign, since q and -q are one
 * rotation, and normalise the blend. RotateTowards builds on Angle and SlerpUnclamped, and
 * LookRotation falls back on FromToRotation when up gives no sideways axis.
 */
#include "engine/math/quaternion.h"

#include <cmath>

namespace engine {
namespace {

// fmod keeps the sign of its input, so -90 stays -90 and needs the added turn to become 270; 450
// becomes 90 directly.
float WrapDegrees(float deg) {
    float a = std::fmod(deg, 360.0f);
    if (a < 0.0f) a += 360.0f;
    if (a >= 360.0f) a -= 360.0f;  // -tiny + 360 rounds up to 360
    return a;
}

// Quaternion of an orthonormal basis given as the images of +x, +y, +z.
Quaternion FromBasis(Vector3 right, Vector3 up, Vector3 fwd) {
    // Rotation matrix with columns right, up, fwd; element (row, col).
    float m00 = right.x, m01 = up.x, m02 = fwd.x;
    float m10 = right.y, m11 = up.y, m12 = fwd.y;
    float m20 = right.z, m21 = up.z, m22 = fwd.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // The trace equals 4w² - 1, so here w is above 0.5 in size and s = 4w is a sound divisor. For
    // identity the trace is 3, s is 4 and w comes out as 1.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        // With w small, the largest diagonal element picks the largest of x, y and z to divide by.
        // A half turn about x has diagonal (1, -1, -1), so s = 4 and x = 1.
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

}  // namespace

Quaternion Quaternion::AngleAxis(float angleDeg, Vector3 axis) {
    Vector3 n = axis.Normalized();
    if (n.SqrMagnitude() == 0.0f) return identity();
    // A quaternion stores half the angle: 90 degrees about y gives (0, 0.7071, 0, 0.7071).
    float half = angleDeg * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    Quaternion qx = AngleAxis(xDeg, Vector3::right());
    Quaternion qy = AngleAxis(yDeg, Vector3::up());
    Quaternion qz = AngleAxis(zDeg, Vector3::forward());
    return qy * qx * qz;
}

Vector3 Quaternion::EulerAngles() const {
    Quaternion q = Normalized();
    // Rows of R = Ry * Rx * Rz hold: R12 = -sin(x), R02/R22 = tan(y), R10/R11 = tan(z).
    float r12 = 2.0f * (q.y * q.z - q.w * q.x);
    // Rounding can push the value just past 1, where asin would return NaN.
    float sx = Mathf::Clamp(-r12, -1.0f, 1.0f);
    // asin yields -90 to 90 only, so other x angles come back as an equivalent triple: Euler(100,
    // 0, 0) reads as about (80, 180, 180).
    float ax = std::asin(sx);
    float ay, az;
    if (std::fabs(sx) < 0.9999f) {
        ay = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
        az = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
    } else {
        // Looking straight up or down: y and z turn about the same axis, so put it all in y.
        ay = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
        // Euler(90, 30, 10) therefore comes back as about (90, 20, 0), which is the same rotation.
        az = 0.0f;
    }
    return {WrapDegrees(ax * Mathf::Rad2Deg), WrapDegrees(ay * Mathf::Rad2Deg),
            WrapDegrees(az * Mathf::Rad2Deg)};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // Angle of the relative rotation; atan2 stays accurate for tiny angles where acos does not.
    Quaternion r = Inverse(a) * b;
    float s = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    // fabs treats r and -r alike and keeps the result within 180. A relative turn of 270 degrees
    // has w = -0.7071 and reads as 90.
    return 2.0f * std::atan2(s, std::fabs(r.w)) * Mathf::Rad2Deg;
}

Quaternion Quaternion::Normalized() const {
    float mag = std::sqrt(Dot(*this, *this));
    if (mag < 1e-6f) return identity();
    return {x / mag, y / mag, z / mag, w / mag};
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float cosTheta = Dot(a, b);
    if (cosTheta < 0.0f) {  // take the shorter way round
        b = {-b.x, -b.y, -b.z, -b.w};
        cosTheta = -cosTheta;
    }
    float wa, wb;
    // For nearly equal rotations sinTheta approaches zero, so plain linear weights are used. This
    // branch also catches a dot product rounded above 1, for which acos would be NaN.
    if (cosTheta > 0.9995f) {
        wa = 1.0f - t;
        wb = t;
    } else {
        float theta = std::acos(cosTheta);
        float sinTheta = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / sinTheta;
        wb = std::sin(t * theta) / sinTheta;
    }
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb,
                      a.w * wa + b.w * wb}
        .Normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    // Without the flip the blend would take the long way round, and for b = -a it would pass
    // through zero halfway.
    if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                      a.w + (b.w - a.w) * t}
        .Normalized();
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0.0f) return identity();
    Vector3 r = Vector3::Cross(up, f);
    // With up along f or zero, there is no sideways axis to build from, so the shortest turn from
    // +z decides the roll.
    if (r.SqrMagnitude() < 1e-12f) return FromToRotation(Vector3::forward(), f);
    r = r.Normalized();
    // This up is perpendicular to f, so the caller's up is only a hint and forward is matched
    // exactly.
    Vector3 u = Vector3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.Normalized();
    Vector3 b = to.Normalized();
    if (a.SqrMagnitude() == 0.0f || b.SqrMagnitude() == 0.0f) return identity();
    float d = Vector3::Dot(a, b);
    if (d >= 1.0f - 1e-6f) return identity();
    if (d <= -1.0f + 1e-6f) {
        // Opposite directions: any perpendicular axis will do.
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        // The first cross product vanishes when a lies along x, and y is then certain to be
        // usable.
        if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // (a x b, 1 + d) points the same way as the half-angle quaternion, so normalising replaces any
    // trigonometry. From +z to +x it is (0, 1, 0, 1), which becomes 90 degrees about y. Opposite
    // vectors would make all four parts zero, hence the branch above.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // For rotations 90 degrees apart and a limit of 30, t is 1/3. A negative limit gives a
    // negative t and turns away from the target.
    return SlerpUnclamped(from, to, std::fmin(1.0f, maxDegreesDelta / angle));
}

bool ApproxEqual(Quaternion a, Quaternion b, float eps) {
    auto close = [eps](Quaternion p, Quaternion q) {
        return std::fabs(p.x - q.x) <= eps && std::fabs(p.y - q.y) <= eps &&
               std::fabs(p.z - q.z) <= eps && std::fabs(p.w - q.w) <= eps;
    };
    // The second test compares with -b, since the two signs describe one rotation.
    return close(a, b) || close(a, Quaternion{-b.x, -b.y, -b.z, -b.w});
}

}  // namespace engine
