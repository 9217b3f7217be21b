// A 4x4 matrix in column-major order, as the GPU takes it: the placements and projections the renderer
// feeds its shaders. World and view space are left-handed (+z forward, +y up, +x right); clip space is the
// GPU's (depth -1 at the near plane, +1 at the far plane).
#pragma once

#include <array>

#include "engine/Math.h"

namespace engine {

struct Matrix4 {
    std::array<float, 16> m{}; // m[column * 4 + row]

    static constexpr Matrix4 Identity() {
        Matrix4 r;
        r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1;
        return r;
    }
    // Scale, then rotation, then translation: the placement Transform::TransformPoint applies.
    static Matrix4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
    // World to the camera's own axes; scale plays no part in what a camera sees.
    static Matrix4 View(Vector3 position, Quaternion rotation);
    // Vertical field of view in degrees; aspect is width over height.
    static Matrix4 Perspective(float fieldOfViewDeg, float aspect, float nearPlane, float farPlane);
    // `halfHeight` world units visible above and below the view axis.
    static Matrix4 Orthographic(float halfHeight, float aspect, float nearPlane, float farPlane);

    constexpr float At(int row, int column) const { return m[static_cast<std::size_t>(column * 4 + row)]; }
    constexpr float& At(int row, int column) { return m[static_cast<std::size_t>(column * 4 + row)]; }

    Matrix4 operator*(const Matrix4& b) const;
    // The point with w = 1, divided by the resulting w (a projected point lands in normalised device space).
    Vector3 MultiplyPoint(Vector3 p) const;
};

} // namespace engine
