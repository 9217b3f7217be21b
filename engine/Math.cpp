#include "engine/Math.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>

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
constexpr double TWO_OVER_PI = 0.6366197723675814;
constexpr double LN2 = 0.6931471805599453;
constexpr double INV_LN2 = 1.4426950408889634;

// Adding and taking away 1.5 * 2^52 rounds a double below 2^51 to the nearest integer (ties to even), the
// same way on every platform in the default rounding mode, and without a branch or a library call.
constexpr double ROUNDER = 6755399441055744.0;

double RoundToInteger(double v) {
    return (v + ROUNDER) - ROUNDER;
}

// c0 + c1 u + ... + c7 u^7 in Estrin's scheme, whose pairs do not wait for each other.
double Polynomial8(const double (&c)[8], double u) {
    const double u2 = u * u, u4 = u2 * u2;
    return ((c[0] + u * c[1]) + u2 * (c[2] + u * c[3])) + u4 * ((c[4] + u * c[5]) + u2 * (c[6] + u * c[7]));
}

// pi/2 in three parts for the reduction of an angle by k quarter turns: the first 25 bits of its significand,
// the next 24 (the two add up to HALF_PI_D), and the rest. k times either of the first two is exact for every
// k below 2^28, so the remainder is as accurate as a double can hold it.
constexpr double HALF_PI_1 = 1.5707963109016418;      // 0x3ff921fb50000000
constexpr double HALF_PI_2 = 1.5893254712295857e-08;  // 0x3e5110b460000000
constexpr double HALF_PI_3 = 6.123233995736766e-17;   // pi/2 - HALF_PI_D
constexpr double EXACT_REDUCTION_LIMIT = 268435456.0; // 2^28 radians

// An angle as r + k pi/2 with |r| <= pi/4; only k mod 4 matters.
struct QuarterTurns {
    double r;
    std::uint64_t k;
};

// Below 2^28 radians the angle is reduced as it is; beyond, first by fmod, which is exact, with the double
// nearest 2 pi, which is off by a part in 10^16 a turn. Infinities and NaN give a NaN r.
inline QuarterTurns Reduce(float radians) {
    double x = radians;
    if (!(std::fabs(x) < EXACT_REDUCTION_LIMIT)) {
        x = std::fmod(x, TWO_PI_D);
        if (std::isnan(x)) {
            return {x, 0};
        }
    }
    const double k = RoundToInteger(x * TWO_OVER_PI);
    // For a float x, x - k * HALF_PI_1 is exact: both are multiples of 2^-24 and the difference is below 1.
    const double r = ((x - k * HALF_PI_1) - k * HALF_PI_2) - k * HALF_PI_3;
    return {r, static_cast<std::uint64_t>(static_cast<std::int64_t>(k))};
}

// Taylor's series of sin r / r to r^10 and of cos r to r^12, in u = r^2, from the terms in u on: on
// [-pi/4, pi/4] what they leave out is below 2^-36 of the result, under a thousandth of an ulp of float.
constexpr double S3 = -1.0 / 6, S5 = 1.0 / 120, S7 = -1.0 / 5040, S9 = 1.0 / 362880, S11 = -1.0 / 39916800;
constexpr double C2 = -1.0 / 2, C4 = 1.0 / 24, C6 = -1.0 / 720, C8 = 1.0 / 40320, C10 = -1.0 / 3628800,
                 C12 = 1.0 / 479001600;

// sin(r + k pi/2), which is sin r, cos r, -sin r, -cos r for k mod 4 = 0..3. Both series are summed in
// Estrin's scheme, whose pairs do not wait for each other. r * (1 + ...) keeps the sign of a zero.
inline double SinOfQuarterTurns(QuarterTurns q) {
    const double u = q.r * q.r, u2 = u * u, u4 = u2 * u2;
    const double sinR = q.r * (1.0 + u * (((S3 + u * S5) + u2 * (S7 + u * S9)) + u4 * S11));
    const double cosR = 1.0 + u * (((C2 + u * C4) + u2 * (C6 + u * C8)) + u4 * (C10 + u * C12));
    const double v = (q.k & 1) != 0 ? cosR : sinR;
    return (q.k & 2) != 0 ? -v : v;
}

// cos x = sin(x + pi/2): one quadrant on.
inline QuarterTurns QuarterTurnOn(QuarterTurns q) {
    return {q.r, q.k + 1};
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

// 2^(j/8), j = 0..7: the doubles nearest.
constexpr double EIGHTHS[8] = {1.0,
                               1.0905077326652577,
                               1.189207115002721,
                               1.2968395546510096,
                               1.4142135623730951,
                               1.5422108254079407,
                               1.681792830507429,
                               1.8340080864093424};
// The series of (e^y - 1) / y to y^5, for |y| <= ln(2)/16: it leaves out less than 2^-44 of e^y.
constexpr double E1 = 1.0, E2 = 1.0 / 2, E3 = 1.0 / 6, E4 = 1.0 / 24, E5 = 1.0 / 120, E6 = 1.0 / 720;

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
    // 2^x = 2^n 2^(j/8) e^(g ln 2) with x = n + j/8 + g, n whole, j = 0..7 and |g| <= 1/16: x * 8 and
    // x - (n + j/8) are exact. A whole x gives j = 0 and g = 0, and so an exact result.
    const double eighths = RoundToInteger(static_cast<double>(x) * 8);
    const auto whole = static_cast<std::int64_t>(eighths);
    const double y = (static_cast<double>(x) - eighths / 8) * LN2;
    const double y2 = y * y, y4 = y2 * y2;
    const double e =
        EIGHTHS[whole & 7] * (1.0 + y * (((E1 + y * E2) + y2 * (E3 + y * E4)) + y4 * (E5 + y * E6)));
    // whole >> 3 rounds towards minus infinity, as n must.
    const auto scale = std::bit_cast<double>(static_cast<std::uint64_t>((whole >> 3) + 1023) << 52);
    return static_cast<float>(e * scale);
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
