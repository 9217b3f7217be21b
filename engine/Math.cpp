#include "engine/Math.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>

#include "engine/MathKernels.h"

// Fast-math lets the compiler reorder and contract the operations below, and the results would then depend on
// the compiler.
#ifdef __FAST_MATH__
#error "engine/Math.cpp must not be built with -ffast-math"
#endif

namespace engine {

namespace math {

namespace {

constexpr float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();
constexpr float INFINITE = std::numeric_limits<float>::infinity();

// The doubles nearest pi, pi/2 and their kin.
constexpr double PI_D = 3.141592653589793;
constexpr double HALF_PI_D = 1.5707963267948966;
constexpr double TWO_PI_D = 6.283185307179586;
constexpr double INV_LN2 = 1.4426950408889634;

using kernels::QuarterTurnOn;
using kernels::QuarterTurns;
using kernels::SinOfQuarterTurns;

// c0 + c1 u + ... + c7 u^7 in Estrin's scheme, whose pairs do not wait for each other.
double Polynomial8(const double (&c)[8], double u) {
    const double u2 = u * u, u4 = u2 * u2;
    return ((c[0] + u * c[1]) + u2 * (c[2] + u * c[3])) + u4 * ((c[4] + u * c[5]) + u2 * (c[6] + u * c[7]));
}

// Below 2^28 radians the angle is reduced as it is; beyond, first by fmod, which is exact, with the double
// nearest 2 pi, which is off by a part in 10^16 a turn. Infinities and NaN give a NaN r.
inline QuarterTurns Reduce(float radians) {
    double x = radians;
    if (!(std::fabs(x) < kernels::NEAR_ANGLE_LIMIT)) {
        x = std::fmod(x, TWO_PI_D);
        if (std::isnan(x)) {
            return {x, 0};
        }
    }
    return kernels::ReduceNear(x);
}

// atan t for t in [0, 1]: t is taken to the nearest of the points tan(j pi/16), j = 0..4, as
// atan t = j pi/16 + atan u with u = (t - c) / (1 + c t) and c that point, so |u| <= tan(pi/32) ~ 0.1, where
// Taylor's series to u^17 leaves out less than 2^-60 of the result. A c rounded to double moves the result
// by less than 2^-54.
constexpr double TAN_POINTS[5] = {0.0, 0.198912367379658, 0.41421356237309503, 0.6681786379192989, 1.0};
constexpr double ANGLE_POINTS[5] = {0.0, 0.19634954084936207, 0.39269908169872414, 0.5890486225480862,
                                    0.7853981633974483};
// tan((2j + 1) pi/32): halfway between the points, in angle.
constexpr double TAN_MIDPOINTS[4] = {0.09849140335716425, 0.3033466836073424, 0.5345111359507917,
                                     0.8206787908286604};
// The series of atan u / u in v = u^2, from the term in v on.
constexpr double ATAN_SERIES[8] = {-1.0 / 3,  1.0 / 5,  -1.0 / 7,  1.0 / 9,
                                   -1.0 / 11, 1.0 / 13, -1.0 / 15, 1.0 / 17};

double AtanUnit(double t) {
    const int j = static_cast<int>(t > TAN_MIDPOINTS[0]) + static_cast<int>(t > TAN_MIDPOINTS[1]) +
                  static_cast<int>(t > TAN_MIDPOINTS[2]) + static_cast<int>(t > TAN_MIDPOINTS[3]);
    const double c = TAN_POINTS[j];
    const double u = (t - c) / (1.0 + c * t);
    const double v = u * u;
    return ANGLE_POINTS[j] + u * (1.0 + v * Polynomial8(ATAN_SERIES, v));
}

// NaN in, NaN out is left to the callers.
double Atan2Double(double y, double x) {
    const double ax = std::fabs(x), ay = std::fabs(y);
    double angle;
    if (ax == 0 && ay == 0) {
        angle = 0;
    } else if (std::isinf(ax) && std::isinf(ay)) {
        angle = PI_D / 4;
    } else {
        const double a = AtanUnit(std::min(ax, ay) / std::max(ax, ay));
        angle = ay > ax ? HALF_PI_D - a : a;
    }
    angle = std::signbit(x) ? PI_D - angle : angle;
    return std::copysign(angle, y);
}

// ln m = 2 atanh s with s = (m - 1) / (m + 1); for m in [sqrt(1/2), sqrt(2)], |s| <= 0.172 and the series of
// atanh s / s in s^2, to s^16, leaves out less than 2^-50.
constexpr double ATANH_SERIES[8] = {1.0 / 3,  1.0 / 5,  1.0 / 7,  1.0 / 9,
                                    1.0 / 11, 1.0 / 13, 1.0 / 15, 1.0 / 17};

} // namespace

float Sin(float radians) {
    return static_cast<float>(SinOfQuarterTurns(Reduce(radians)));
}

float Cos(float radians) {
    return static_cast<float>(SinOfQuarterTurns(QuarterTurnOn(Reduce(radians))));
}

SineCosine SinCos(float radians) {
    const QuarterTurns q = Reduce(radians);
    return {static_cast<float>(SinOfQuarterTurns(q)),
            static_cast<float>(SinOfQuarterTurns(QuarterTurnOn(q)))};
}

float Tan(float radians) {
    const QuarterTurns q = Reduce(radians);
    return static_cast<float>(SinOfQuarterTurns(q) / SinOfQuarterTurns(QuarterTurnOn(q)));
}

float Atan(float x) {
    if (std::isnan(x)) {
        return x;
    }
    return static_cast<float>(Atan2Double(x, 1.0));
}

float Atan2(float y, float x) {
    if (std::isnan(x) || std::isnan(y)) {
        return x + y;
    }
    return static_cast<float>(Atan2Double(y, x));
}

float Asin(float x) {
    if (!(std::fabs(x) <= 1.0f)) {
        return NOT_A_NUMBER;
    }
    // 1 - x and 1 + x are exact in double, so the cosine keeps its accuracy near the ends.
    const double xd = x;
    return static_cast<float>(Atan2Double(xd, std::sqrt((1.0 - xd) * (1.0 + xd))));
}

float Acos(float x) {
    if (!(std::fabs(x) <= 1.0f)) {
        return NOT_A_NUMBER;
    }
    const double xd = x;
    return static_cast<float>(Atan2Double(std::sqrt((1.0 - xd) * (1.0 + xd)), xd));
}

float Exp2(float x) {
    if (std::isnan(x)) {
        return x;
    }
    if (x >= 128.0f) {
        return INFINITE;
    }
    if (x < -151.0f) {
        return 0.0f;
    }
    return kernels::Exp2Near(x);
}

float Log2(float x) {
    if (std::isnan(x) || x < 0) {
        return NOT_A_NUMBER;
    }
    if (x == 0) {
        return -INFINITE;
    }
    if (std::isinf(x)) {
        return x;
    }
    // x = m * 2^exponent with m in [sqrt(1/2), sqrt(2)], read from the bits; a subnormal is scaled up first.
    int exponent = 0;
    if (x < std::numeric_limits<float>::min()) {
        x *= 33554432.0f; // 2^25
        exponent = -25;
    }
    const auto bits = std::bit_cast<std::uint32_t>(x);
    exponent += static_cast<int>(bits >> 23) - 127;
    const float m1 = std::bit_cast<float>((bits & 0x007fffffu) | 0x3f800000u);
    const bool high = m1 > 1.41421354f;
    const double m = high ? m1 * 0.5f : m1;
    exponent += static_cast<int>(high);
    const double s = (m - 1.0) / (m + 1.0);
    const double v = s * s;
    const double ln = 2.0 * s * (1.0 + v * Polynomial8(ATANH_SERIES, v));
    return static_cast<float>(static_cast<double>(exponent) + ln * INV_LN2);
}

} // namespace math

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    Quaternion qx = AngleAxis(xDeg, Vector3::Right());
    Quaternion qy = AngleAxis(yDeg, Vector3::Up());
    Quaternion qz = AngleAxis(zDeg, Vector3::Forward());
    return qy * qx * qz;
}

Quaternion Quaternion::AngleAxis(float deg, Vector3 axis) {
    Vector3 n = axis.Normalized();
    float half = deg * DEG2RAD * 0.5f;
    const auto [s, c] = math::SinCos(half);
    return {n.x * s, n.y * s, n.z * s, c};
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
    return d > 1.0f - 1e-6f ? 0.0f : math::Acos(d) * 2.0f * RAD2DEG;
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
        ey = math::Atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
        ez = 0;
    } else {
        ex = math::Asin(sinX);
        ey = math::Atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
        ez = math::Atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
    }
    return {WrapDegrees(ex * RAD2DEG), WrapDegrees(ey * RAD2DEG), WrapDegrees(ez * RAD2DEG)};
}

Color Color::Lerp(Color a, Color b, float t) {
    t = math::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

} // namespace engine
