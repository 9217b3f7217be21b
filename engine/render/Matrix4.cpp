/*
 * Builds the placement, view and projection matrices of the renderer and combines them. Points are
 * columns on the right, so a * b applies b first, and a world point reaches clip space through
 * projection * view. TRS fills m directly, column by column; the others go through At(row,
 * column).
 */
#include "engine/render/Matrix4.h"

namespace engine {

Matrix4 Matrix4::TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
    // The columns are the rotated, scaled basis axes.
    Vector3 x = rotation * Vector3::Right() * scale.x;
    Vector3 y = rotation * Vector3::Up() * scale.y;
    Vector3 z = rotation * Vector3::Forward() * scale.z;
    Matrix4 r;
    r.m = {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, position.x, position.y, position.z, 1};
    return r;
}

Matrix4 Matrix4::View(Vector3 position, Quaternion rotation) {
    // The inverse of a rotation and a translation: the rows are the camera's axes.
    Vector3 x = rotation * Vector3::Right();
    Vector3 y = rotation * Vector3::Up();
    Vector3 z = rotation * Vector3::Forward();
    Matrix4 r = Identity();
    Vector3 axes[3] = {x, y, z};
    for (int row = 0; row < 3; ++row) {
        const Vector3& a = axes[row];
        r.At(row, 0) = a.x;
        r.At(row, 1) = a.y;
        r.At(row, 2) = a.z;
        // With the camera at z = -10 looking along +z, the last row gets +10: the world's origin
        // lies 10 ahead.
        r.At(row, 3) = -Vector3::Dot(a, position);
    }
    return r;
}

Matrix4 Matrix4::Perspective(float fieldOfViewDeg, float aspect, float nearPlane, float farPlane) {
    // 90 degrees gives 1 / tan(45°) = 1; a narrower angle gives a larger factor.
    float f = 1.0f / math::Tan(fieldOfViewDeg * 0.5f * DEG2RAD);
    float depth = farPlane - nearPlane;
    Matrix4 r;
    r.At(0, 0) = aspect > 0 ? f / aspect : f;
    r.At(1, 1) = f;
    // The view looks along +z, so w is +z (a right-handed projection would take -z).
    r.At(2, 2) = (farPlane + nearPlane) / depth;
    // With near 1 and far 3, z becomes 2z - 3 over w = z: -1 at the near plane, 3 / 3 = 1 at the
    // far one.
    r.At(2, 3) = -2.0f * farPlane * nearPlane / depth;
    r.At(3, 2) = 1.0f;
    return r;
}

Matrix4 Matrix4::Orthographic(float halfHeight, float aspect, float nearPlane, float farPlane) {
    float depth = farPlane - nearPlane;
    Matrix4 r = Identity();
    r.At(0, 0) = 1.0f / (halfHeight * (aspect > 0 ? aspect : 1.0f));
    r.At(1, 1) = 1.0f / halfHeight;
    r.At(2, 2) = 2.0f / depth;
    // With near 1 and far 3, z becomes z - 2: -1 and +1 at the planes.
    r.At(2, 3) = -(farPlane + nearPlane) / depth;
    return r;
}

Matrix4 Matrix4::operator*(const Matrix4& b) const {
    Matrix4 r;
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) {
                s += At(row, k) * b.At(k, c);
            }
            r.At(row, c) = s;
        }
    }
    return r;
}

Vector3 Matrix4::MultiplyPoint(Vector3 p) const {
    float v[3];
    for (int row = 0; row < 3; ++row) {
        v[row] = At(row, 0) * p.x + At(row, 1) * p.y + At(row, 2) * p.z + At(row, 3);
    }
    float w = At(3, 0) * p.x + At(3, 1) * p.y + At(3, 2) * p.z + At(3, 3);
    // A w of 0 cannot be divided by, so the undivided sums are returned.
    if (w != 0 && w != 1) {
        return {v[0] / w, v[1] / w, v[2] / w};
    }
    return {v[0], v[1], v[2]};
}

} // namespace engine
