// The cores of math::Sin, math::Cos and math::Exp2 (engine/Math.h) as inline functions without branches or
// table lookups, for arguments of moderate size. Math.cpp builds those functions on them, so both give the
// same bits wherever these are valid; loops over many values (the tween pass's easing curves) inline them,
// and the compiler can then run them side by side in vector registers, lane by lane with the same operations.
#pragma once

#include <bit>
#include <cstdint>

namespace engine::math::kernels {

// Adding 1.5 * 2^52 to a double below 2^51 in magnitude rounds it to the nearest integer (ties to even) and
// leaves that integer in the low bits of the sum's significand; taking 1.5 * 2^52 away again gives it as a
// double. Both the same way on every platform in the default rounding mode, without a branch or a library
// call.
inline constexpr double ROUNDER = 6755399441055744.0;

// The integer k that `rounded` (a double plus ROUNDER) holds.
inline std::int64_t RoundedInteger(double rounded) {
    return static_cast<std::int64_t>(std::bit_cast<std::uint64_t>(rounded) -
                                     std::bit_cast<std::uint64_t>(ROUNDER));
}

inline constexpr double TWO_OVER_PI = 0.6366197723675814;
inline constexpr double LN2 = 0.6931471805599453;

// pi/2 in three parts for the reduction of an angle by k quarter turns: the first 25 bits of its significand,
// the next 24 (the two add up to the double nearest pi/2), and the rest. k times either of the first two is
// exact for every k below 2^28, so the remainder is as accurate as a double can hold it.
inline constexpr double HALF_PI_1 = 1.5707963109016418;     // 0x3ff921fb50000000
inline constexpr double HALF_PI_2 = 1.5893254712295857e-08; // 0x3e5110b460000000
inline constexpr double HALF_PI_3 = 6.123233995736766e-17;  // pi/2 - 1.5707963267948966
// Angles below this are reduced as they are (ReduceNear); beyond, Math.cpp first takes them modulo 2 pi.
inline constexpr double NEAR_ANGLE_LIMIT = 268435456.0; // 2^28 radians

// An angle as r + k pi/2 with |r| <= pi/4; only k mod 4 matters.
struct QuarterTurns {
    double r;
    std::uint64_t k;
};

// For |x| below NEAR_ANGLE_LIMIT.
inline QuarterTurns ReduceNear(double x) {
    const double rounded = x * TWO_OVER_PI + ROUNDER;
    const double k = rounded - ROUNDER;
    // For a float x, x - k * HALF_PI_1 is exact: both are multiples of 2^-24 and the difference is below 1.
    const double r = ((x - k * HALF_PI_1) - k * HALF_PI_2) - k * HALF_PI_3;
    return {r, static_cast<std::uint64_t>(RoundedInteger(rounded))};
}

// Taylor's series of sin r / r to r^10 and of cos r to r^12, in u = r^2, from the terms in u on: on
// [-pi/4, pi/4] what they leave out is below 2^-36 of the result, under a thousandth of an ulp of float.
inline constexpr double S3 = -1.0 / 6, S5 = 1.0 / 120, S7 = -1.0 / 5040, S9 = 1.0 / 362880,
                        S11 = -1.0 / 39916800;
inline constexpr double C2 = -1.0 / 2, C4 = 1.0 / 24, C6 = -1.0 / 720, C8 = 1.0 / 40320, C10 = -1.0 / 3628800,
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

// Sin and Cos of |radians| below NEAR_ANGLE_LIMIT.
inline float SinNear(float radians) {
    return static_cast<float>(SinOfQuarterTurns(ReduceNear(radians)));
}
inline float CosNear(float radians) {
    return static_cast<float>(SinOfQuarterTurns(QuarterTurnOn(ReduceNear(radians))));
}

// 2^(j/8) for j = 0..7 (the doubles nearest), picked by selects rather than a table lookup.
inline double EighthPower(std::int64_t j) {
    const double low = (j & 2) != 0 ? ((j & 1) != 0 ? 1.2968395546510096 : 1.189207115002721)
                                    : ((j & 1) != 0 ? 1.0905077326652577 : 1.0);
    const double high = (j & 2) != 0 ? ((j & 1) != 0 ? 1.8340080864093424 : 1.681792830507429)
                                     : ((j & 1) != 0 ? 1.5422108254079407 : 1.4142135623730951);
    return (j & 4) != 0 ? high : low;
}

// The series of (e^y - 1) / y to y^5, for |y| <= ln(2)/16: it leaves out less than 2^-44 of e^y.
inline constexpr double E1 = 1.0, E2 = 1.0 / 2, E3 = 1.0 / 6, E4 = 1.0 / 24, E5 = 1.0 / 120, E6 = 1.0 / 720;

// 2^x for x in [-151, 128): no NaN, nothing that overflows or rounds to zero.
inline float Exp2Near(float x) {
    // 2^x = 2^n 2^(j/8) e^(g ln 2) with x = n + j/8 + g, n whole, j = 0..7 and |g| <= 1/16: x * 8 and
    // x - (n + j/8) are exact. A whole x gives j = 0 and g = 0, and so an exact result.
    const double rounded = static_cast<double>(x) * 8 + ROUNDER;
    const double eighths = rounded - ROUNDER;
    const std::int64_t whole = RoundedInteger(rounded);
    const double y = (static_cast<double>(x) - eighths / 8) * LN2;
    const double y2 = y * y, y4 = y2 * y2;
    const double e =
        EighthPower(whole & 7) * (1.0 + y * (((E1 + y * E2) + y2 * (E3 + y * E4)) + y4 * (E5 + y * E6)));
    // whole >> 3 rounds towards minus infinity, as n must.
    const auto scale = std::bit_cast<double>(static_cast<std::uint64_t>((whole >> 3) + 1023) << 52);
    return static_cast<float>(e * scale);
}

} // namespace engine::math::kernels
