#pragma once
// 4x4 float matrices, column-major (m[column * 4 + row]), acting on column vectors: p' = M * p.
//
// Camera convention. The world is left-handed with +z forward. LookAt builds a view matrix
// (world to view) that maps the camera's forward to -z, its right to +x and its up to +y, as
// OpenGL expects; i.e. the camera's pose inverted and then z flipped. Perspective and Ortho
// then map that view space to OpenGL clip space: x, y, z in [-1, 1] after the w divide,
// with the near plane at z = -1 and the far plane at z = +1. A renderer uploads m as is
// (column-major, no transpose).

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

struct Matrix4x4 {
    float m[16] = {0};

    constexpr float& operator()(int row, int col) { return m[col * 4 + row]; }
    constexpr float operator()(int row, int col) const { return m[col * 4 + row]; }
    constexpr bool operator==(const Matrix4x4&) const = default;

    static constexpr Matrix4x4 identity() {
        Matrix4x4 r;
        r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
        return r;
    }
    static constexpr Matrix4x4 zero() { return {}; }

    // Scale first, then rotate, then translate.
    static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
    static Matrix4x4 Translate(Vector3 t) { return TRS(t, Quaternion::identity(), Vector3::one()); }
    static Matrix4x4 Rotate(Quaternion r) { return TRS(Vector3::zero(), r, Vector3::one()); }
    static Matrix4x4 Scale(Vector3 s) { return TRS(Vector3::zero(), Quaternion::identity(), s); }

    Matrix4x4 operator*(const Matrix4x4& b) const;
    Vector4 operator*(Vector4 v) const;

    // Full projective transform, divides by w.
    Vector3 MultiplyPoint(Vector3 p) const;
    // Affine transform: ignores the bottom row (fast path for TRS matrices).
    Vector3 MultiplyPoint3x4(Vector3 p) const;
    // Direction: rotation and scale only, no translation.
    Vector3 MultiplyVector(Vector3 v) const;

    // The zero matrix if this one is singular.
    Matrix4x4 Inverse() const;
    Matrix4x4 Transpose() const;

    Vector4 GetColumn(int i) const { return {m[i * 4], m[i * 4 + 1], m[i * 4 + 2], m[i * 4 + 3]}; }
    Vector4 GetRow(int i) const { return {m[i], m[4 + i], m[8 + i], m[12 + i]}; }
    // Translation part.
    Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }

    // See the camera convention above. fovYDeg is the full vertical field of view.
    static Matrix4x4 Perspective(float fovYDeg, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    // World-to-view matrix for a camera at eye looking at target.
    static Matrix4x4 LookAt(Vector3 eye, Vector3 target, Vector3 up = Vector3::up());
};

}  // namespace engine
