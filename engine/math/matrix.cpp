/*
 * Builds 4x4 transforms and combines, applies and inverts them. TRS, LookAt and the two
 * projections each produce a matrix, operator* chains them right to left, and the Multiply methods
 * carry points or directions through the result. A model point bound for clip space goes through
 * TRS, then LookAt, then a projection, so the combined matrix is projection * view * model.
 * Results are built in a fresh matrix, so the operands stay unchanged.
 */
#include "engine/math/matrix.h"

#include <cmath>

namespace engine {

// Expects a unit quaternion, since these formulas do not correct for its length. For 90 degrees
// about y, y = w = 0.7071: column 0 becomes (0, 0, -1) and column 2 (1, 0, 0), so forward turns to
// right. m[3], m[7] and m[11] keep their default zero, which keeps the matrix affine.
Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion r, Vector3 s) {
    float x = r.x, y = r.y, z = r.z, w = r.w;
    Matrix4x4 out;
    // Columns are the rotated, scaled axes.
    out.m[0] = (1.0f - 2.0f * (y * y + z * z)) * s.x;
    out.m[1] = (2.0f * (x * y + w * z)) * s.x;
    out.m[2] = (2.0f * (x * z - w * y)) * s.x;
    out.m[4] = (2.0f * (x * y - w * z)) * s.y;
    out.m[5] = (1.0f - 2.0f * (x * x + z * z)) * s.y;
    out.m[6] = (2.0f * (y * z + w * x)) * s.y;
    out.m[8] = (2.0f * (x * z + w * y)) * s.z;
    out.m[9] = (2.0f * (y * z - w * x)) * s.z;
    out.m[10] = (1.0f - 2.0f * (x * x + y * y)) * s.z;
    out.m[12] = t.x;
    out.m[13] = t.y;
    out.m[14] = t.z;
    out.m[15] = 1.0f;
    return out;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& b) const {
    Matrix4x4 out;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float sum = 0.0f;
            // Row r of the left matrix meets column c of b, so b acts first on a vector.
            for (int k = 0; k < 4; ++k) sum += (*this)(r, k) * b(k, c);
            out(r, c) = sum;
        }
    return out;
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w,
            m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w,
            m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    Vector4 r = *this * Vector4{p.x, p.y, p.z, 1.0f};
    // A point with w = 0 has no finite position; its undivided coordinates are returned rather
    // than infinities.
    float inv = r.w != 0.0f ? 1.0f / r.w : 1.0f;
    return {r.x * inv, r.y * inv, r.z * inv};
}

// Agrees with MultiplyPoint as long as the bottom row is (0, 0, 0, 1). With a Perspective matrix
// the missing divide gives a different result.
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
            m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// Acts as if w were 0. Scale still changes the length, and under uneven scale a surface normal
// does not stay perpendicular to its surface.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z,
            m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Matrix4x4 Matrix4x4::Transpose() const {
    Matrix4x4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out(r, c) = (*this)(c, r);
    return out;
}

Matrix4x4 Matrix4x4::Inverse() const {
    // Cofactor expansion via 2x2 sub-determinants of the top and bottom row pairs.
    const float* a = m;
    // s0 to s5 are the minors of rows 0 and 1, c0 to c5 those of rows 2 and 3, both numbered by
    // column pair: 01, 02, 03, 12, 13, 23. In det each s meets the c of the two remaining columns,
    // such as s0 with c5.
    float s0 = a[0] * a[5] - a[4] * a[1];
    float s1 = a[0] * a[9] - a[8] * a[1];
    float s2 = a[0] * a[13] - a[12] * a[1];
    float s3 = a[4] * a[9] - a[8] * a[5];
    float s4 = a[4] * a[13] - a[12] * a[5];
    float s5 = a[8] * a[13] - a[12] * a[9];
    float c5 = a[10] * a[15] - a[14] * a[11];
    float c4 = a[6] * a[15] - a[14] * a[7];
    float c3 = a[6] * a[11] - a[10] * a[7];
    float c2 = a[2] * a[15] - a[14] * a[3];
    float c1 = a[2] * a[11] - a[10] * a[3];
    float c0 = a[2] * a[7] - a[6] * a[3];
    float det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    // Only an exact zero counts as singular, so a uniform scale of 0.001, with a determinant near
    // 1e-9, is still inverted. An overflowed or NaN determinant also ends in the zero matrix.
    if (det == 0.0f || !std::isfinite(det)) return zero();
    float inv = 1.0f / det;
    Matrix4x4 o;
    o.m[0] = (a[5] * c5 - a[9] * c4 + a[13] * c3) * inv;
    o.m[4] = (-a[4] * c5 + a[8] * c4 - a[12] * c3) * inv;
    o.m[8] = (a[7] * s5 - a[11] * s4 + a[15] * s3) * inv;
    o.m[12] = (-a[6] * s5 + a[10] * s4 - a[14] * s3) * inv;
    o.m[1] = (-a[1] * c5 + a[9] * c2 - a[13] * c1) * inv;
    o.m[5] = (a[0] * c5 - a[8] * c2 + a[12] * c1) * inv;
    o.m[9] = (-a[3] * s5 + a[11] * s2 - a[15] * s1) * inv;
    o.m[13] = (a[2] * s5 - a[10] * s2 + a[14] * s1) * inv;
    o.m[2] = (a[1] * c4 - a[5] * c2 + a[13] * c0) * inv;
    o.m[6] = (-a[0] * c4 + a[4] * c2 - a[12] * c0) * inv;
    o.m[10] = (a[3] * s4 - a[7] * s2 + a[15] * s0) * inv;
    o.m[14] = (-a[2] * s4 + a[6] * s2 - a[14] * s0) * inv;
    o.m[3] = (-a[1] * c3 + a[5] * c1 - a[9] * c0) * inv;
    o.m[7] = (a[0] * c3 - a[4] * c1 + a[8] * c0) * inv;
    o.m[11] = (-a[3] * s3 + a[7] * s1 - a[11] * s0) * inv;
    o.m[15] = (a[2] * s3 - a[6] * s1 + a[10] * s0) * inv;
    return o;
}

Matrix4x4 Matrix4x4::Perspective(float fovYDeg, float aspect, float zNear, float zFar) {
    float f = 1.0f / std::tan(fovYDeg * Mathf::Deg2Rad * 0.5f);
    Matrix4x4 o;
    o(0, 0) = f / aspect;
    o(1, 1) = f;
    // With zNear = 1 and zFar = 3 this is -2 and the next term -3: z = -1 gives -1 with w = 1, and
    // z = -3 gives 3 with w = 3, so depth runs from -1 to 1. Equal planes would divide by zero.
    o(2, 2) = (zFar + zNear) / (zNear - zFar);
    o(2, 3) = 2.0f * zFar * zNear / (zNear - zFar);
    // Puts -z into w, so the later divide shrinks distant points. o(3, 3) stays 0.
    o(3, 2) = -1.0f;
    return o;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    Matrix4x4 o = identity();
    // For left = 0 and right = 800 the factor is 0.0025 and the offset -1, so 0 maps to -1 and 800
    // to 1. The two bounds of each pair must differ.
    o(0, 0) = 2.0f / (right - left);
    o(1, 1) = 2.0f / (top - bottom);
    o(2, 2) = -2.0f / (zFar - zNear);
    o(0, 3) = -(right + left) / (right - left);
    o(1, 3) = -(top + bottom) / (top - bottom);
    o(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return o;
}

Matrix4x4 Matrix4x4::LookAt(Vector3 eye, Vector3 target, Vector3 up) {
    Vector3 f = (target - eye).Normalized();
    // Normalized returns exact zero when eye and target coincide, and the camera then faces +z.
    if (f.SqrMagnitude() == 0.0f) f = Vector3::forward();
    Vector3 r = Vector3::Cross(up, f);
    if (r.SqrMagnitude() < 1e-12f) {
        // Looking along up: borrow another reference axis.
        r = Vector3::Cross(std::fabs(f.z) < 0.9f ? Vector3::forward() : Vector3::right(), f);
    }
    r = r.Normalized();
    Vector3 u = Vector3::Cross(f, r);
    Matrix4x4 o = identity();
    // Rows are the camera axes in world space; the forward row is negated (z flip).
    o(0, 0) = r.x;  o(0, 1) = r.y;  o(0, 2) = r.z;  o(0, 3) = -Vector3::Dot(r, eye);
    o(1, 0) = u.x;  o(1, 1) = u.y;  o(1, 2) = u.z;  o(1, 3) = -Vector3::Dot(u, eye);
    // With the eye at (0, 0, -10) looking at the origin, o(2, 3) is -10, so the origin lands at
    // view z = -10, in front of the camera.
    o(2, 0) = -f.x; o(2, 1) = -f.y; o(2, 2) = -f.z; o(2, 3) = Vector3::Dot(f, eye);
    return o;
}

}  // namespace engine
