// Small value types of the 3D world: vectors, rotations and colours, in single precision.
#pragma once

#include <cmath>

namespace engine {

constexpr float PI = 3.14159265358979323846f;
constexpr float DEG2RAD = PI / 180.0f;
constexpr float RAD2DEG = 180.0f / PI;

struct Vector2 {
    float x = 0, y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float xv, float yv) : x(xv), y(yv) {}

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vector2&) const = default;
};

struct Vector3 {
    float x = 0, y = 0, z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float xv, float yv, float zv) : x(xv), y(yv), z(zv) {}

    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    static constexpr Vector3 Up() { return {0, 1, 0}; }
    static constexpr Vector3 Forward() { return {0, 0, 1}; }
    static constexpr Vector3 Right() { return {1, 0, 0}; }

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    constexpr Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    constexpr Vector3& operator*=(float s) { return *this = *this * s; }
    constexpr bool operator==(const Vector3&) const = default;

    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    Vector3 Normalized() const {
        float m = Magnitude();
        return m > 1e-5f ? *this / m : Zero();
    }

    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    // Interpolation without clamping t, so curves that overshoot carry the overshoot over.
    static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t);
};

constexpr Vector3 operator*(float s, Vector3 v) {
    return v * s;
}

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float xv, float yv, float zv, float wv) : x(xv), y(yv), z(zv), w(wv) {}

    static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }
    // Euler angles in degrees, applied about z first, then x, then y (yaw outermost).
    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    static Quaternion Euler(Vector3 deg) { return Euler(deg.x, deg.y, deg.z); }
    static Quaternion AngleAxis(float deg, Vector3 axis);
    static constexpr float Dot(Quaternion a, Quaternion b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // Component-wise interpolation along the shorter arc, then normalised; t is not clamped.
    static Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t);
    static float Angle(Quaternion a, Quaternion b);

    // Euler angles in degrees, each in [0, 360).
    Vector3 EulerAngles() const;
    Quaternion Normalized() const {
        float m2 = x * x + y * y + z * z + w * w;
        // Already unit length: kept bit for bit, so that storing a rotation read back from a transform is
        // exact.
        if (std::fabs(m2 - 1.0f) < 1e-6f) {
            return *this;
        }
        return Rescaled(m2);
    }
    constexpr Quaternion Inverse() const { return {-x, -y, -z, w}; }

    constexpr Quaternion operator*(Quaternion b) const {
        return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y - x * b.z + y * b.w + z * b.x,
                w * b.z + x * b.y - y * b.x + z * b.w, w * b.w - x * b.x - y * b.y - z * b.z};
    }
    constexpr Vector3 operator*(Vector3 v) const {
        // v' = v + 2w(q x v) + 2 q x (q x v)
        Vector3 q{x, y, z};
        Vector3 t = Vector3::Cross(q, v) * 2.0f;
        return v + t * w + Vector3::Cross(q, t);
    }
    constexpr bool operator==(const Quaternion&) const = default;

private:
    // Inline, so that loops that store many rotations (the tween pass) overlap its square root and division
    // with the work around them.
    Quaternion Rescaled(float m2) const {
        if (m2 < 1e-24f) {
            return Identity();
        }
        float inv = 1.0f / std::sqrt(m2);
        return {x * inv, y * inv, z * inv, w * inv};
    }
};

struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    constexpr Color() = default;
    constexpr Color(float rv, float gv, float bv, float av = 1.0f) : r(rv), g(gv), b(bv), a(av) {}

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    // Interpolation with t clamped to 0..1.
    static Color Lerp(Color a, Color b, float t);
    constexpr bool operator==(const Color&) const = default;
};

namespace math {

constexpr float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
constexpr float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
constexpr int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
constexpr float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
constexpr float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
inline bool Approximately(float a, float b, float eps = 1e-5f) {
    return std::fabs(a - b) <= eps;
}

// Trigonometry, powers and logarithms of our own, so that the simulation gives the same bits on every front
// door: the C libraries' sinf, atan2f, asinf and the rest differ in their last bits from one library to the
// next. These use only +, -, *, / and sqrt, which IEEE 754 rounds correctly on every platform (and fmod,
// which is exact), work in double from a float argument and round once to float. The tests hold them within
// 1 ulp of the exact value; in practice nearly every result is the correctly rounded one. Exact where the
// game relies on it: Sin(0) and Cos(0), +-1 at the quarter and half turns written as degrees * DEG2RAD, Exp2
// of an integer, Log2 of a power of two. Angles are reduced to the accuracy of a double below 2^28 radians;
// beyond, the results are still the same everywhere but lose accuracy as the angle grows. Everything builds
// with -ffp-contract=off and without fast-math, which would let the compiler change these operations.
struct SineCosine {
    float sin = 0;
    float cos = 1;
};
float Sin(float radians);
float Cos(float radians);
SineCosine SinCos(float radians);
float Tan(float radians);
float Atan(float x);
// The angle of (x, y) from +x, in [-pi, pi], with the C library's signs of zero: Atan2(0, -1) is pi.
float Atan2(float y, float x);
// NaN outside [-1, 1].
float Asin(float x);
float Acos(float x);
float Exp2(float x);
float Log2(float x);

} // namespace math

constexpr Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) {
    return LerpUnclamped(a, b, math::Clamp01(t));
}

} // namespace engine
