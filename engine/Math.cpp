#include "engine/Math.h"

#include <algorithm>

namespace engine {

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    Quaternion qx = AngleAxis(xDeg, Vector3::Right());
    Quaternion qy = AngleAxis(yDeg, Vector3::Up());
    Quaternion qz = AngleAxis(zDeg, Vector3::Forward());
    return qy * qx * qz;
}

Quaternion Quaternion::AngleAxis(float deg, Vector3 axis) {
    Vector3 n = axis.Normalized();
    float half = deg * DEG2RAD * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) {
    if (Dot(a, b) < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
    }
    Quaternion r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    return r.Normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * RAD2DEG;
}

Quaternion Quaternion::Rescaled(float m2) const {
    if (m2 < 1e-24f) {
        return Identity();
    }
    float inv = 1.0f / std::sqrt(m2);
    return {x * inv, y * inv, z * inv, w * inv};
}

static float WrapDegrees(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) {
        r += 360.0f;
    }
    // fmod of a value just below 0 can round up to exactly 360.
    return r >= 360.0f ? 0.0f : r;
}

Vector3 Quaternion::EulerAngles() const {
    // Inverse of Euler(): q = qy * qx * qz. The rotation matrix element m12 = -sin(x).
    Quaternion q = Normalized();
    float sinX = 2.0f * (q.w * q.x - q.y * q.z);
    float ex, ey, ez;
    if (std::fabs(sinX) > 0.999999f) {
        // Gimbal lock: x at +-90 degrees, fold z into y.
        ex = std::copysign(PI / 2.0f, sinX);
        ey = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
        ez = 0;
    } else {
        ex = std::asin(sinX);
        ey = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
        ez = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
    }
    return {WrapDegrees(ex * RAD2DEG), WrapDegrees(ey * RAD2DEG), WrapDegrees(ez * RAD2DEG)};
}

Color Color::Lerp(Color a, Color b, float t) {
    t = math::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

} // namespace engine
