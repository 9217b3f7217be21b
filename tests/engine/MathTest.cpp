#include "engine/Math.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>

using namespace engine;

TEST(MathTest, QuaternionLerpTakesTheShortArcAndStaysNormalised) {
    Quaternion a = Quaternion::Euler(0, 10, 0);
    Quaternion b = Quaternion::Euler(0, 350, 0); // 20 degrees away the short way
    Quaternion mid = Quaternion::LerpUnclamped(a, {-b.x, -b.y, -b.z, -b.w}, 0.5f);
    EXPECT_NEAR(mid.EulerAngles().y, 0, 1e-3f);
    float len = std::sqrt(Quaternion::Dot(mid, mid));
    EXPECT_NEAR(len, 1, 1e-6f);
    // Unclamped: t beyond 1 overshoots.
    Quaternion over = Quaternion::LerpUnclamped(Quaternion::Identity(), Quaternion::Euler(0, 40, 0), 1.5f);
    EXPECT_GT(over.EulerAngles().y, 40);
}

TEST(MathTest, ColorLerpClampsAndVectorLerpUnclampedDoesNot) {
    EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 2), Color::White());
    EXPECT_EQ(Vector3::LerpUnclamped({0, 0, 0}, {1, 2, 3}, 2), (Vector3{2, 4, 6}));
    EXPECT_EQ(math::Clamp(5, 0, 3), 3);
}

// The engine's own trigonometry, powers and logarithms: within 1 ulp of float of the exact value (the
// double-precision C library stands in for it), exact where the game relies on it, and with results whose
// bits are fixed, so that the same inputs give the same bits on every platform.
namespace {

// The distance of a float result from the exact value, in units of the spacing of floats there.
double UlpsFrom(float got, double exact) {
    if (std::isnan(exact)) {
        return std::isnan(got) ? 0 : INFINITY;
    }
    if (exact == 0) {
        return got == 0 ? 0 : INFINITY;
    }
    int exponent = 0;
    std::frexp(exact, &exponent);
    return std::fabs(static_cast<double>(got) - exact) / std::ldexp(1.0, std::max(exponent - 24, -149));
}

constexpr double MAX_ULPS = 1.0;

// Angles across the ranges the game reaches and past them: zeros, tiny ones, multiples of pi/2 (as floats,
// so a hair away from the true ones), degrees turned to radians the way the game does, thousands of
// degrees, and a few large values.
const float ANGLES[] = {0.0f,
                        -0.0f,
                        1e-30f,
                        -1e-7f,
                        0.5f,
                        -0.7853982f,
                        1.0f,
                        PI / 6,
                        PI / 2,
                        -PI / 2,
                        PI,
                        -PI,
                        3 * PI / 2,
                        2 * PI,
                        100 * PI,
                        -37 * PI / 2,
                        90 * DEG2RAD,
                        180 * DEG2RAD,
                        270 * DEG2RAD,
                        -45 * DEG2RAD,
                        3600 * DEG2RAD,
                        7235.5f * DEG2RAD,
                        -5000 * DEG2RAD,
                        1e4f,
                        -123456.7f,
                        1e6f,
                        3.0e7f};

} // namespace

TEST(MathTest, SinCosAndTanAreWithinAnUlpOverTheTableAndAFineSweep) {
    auto check = [](float x) {
        EXPECT_LE(UlpsFrom(math::Sin(x), std::sin(static_cast<double>(x))), MAX_ULPS) << "Sin(" << x << ")";
        EXPECT_LE(UlpsFrom(math::Cos(x), std::cos(static_cast<double>(x))), MAX_ULPS) << "Cos(" << x << ")";
        EXPECT_LE(UlpsFrom(math::Tan(x), std::tan(static_cast<double>(x))), MAX_ULPS) << "Tan(" << x << ")";
        // SinCos is the pair of the two, bit for bit.
        const math::SineCosine both = math::SinCos(x);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(both.sin), std::bit_cast<std::uint32_t>(math::Sin(x))) << x;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(both.cos), std::bit_cast<std::uint32_t>(math::Cos(x))) << x;
    };
    for (float x : ANGLES) {
        check(x);
    }
    // A quarter of a degree at a time over twenty turns either way.
    for (int quarterDegrees = -28800; quarterDegrees <= 28800; ++quarterDegrees) {
        check(static_cast<float>(quarterDegrees) * 0.25f * DEG2RAD);
    }
}

TEST(MathTest, InverseTrigonometryIsWithinAnUlpAcrossItsDomainAndAtItsEdges) {
    const float ratios[] = {0.0f, -0.0f,  1e-30f,      0.25f,        -0.5f, 0.70710677f,
                            0.9f, -0.99f, 0.99999994f, -0.99999994f, 1.0f,  -1.0f};
    auto check = [](float x) {
        EXPECT_LE(UlpsFrom(math::Asin(x), std::asin(static_cast<double>(x))), MAX_ULPS)
            << "Asin(" << x << ")";
        EXPECT_LE(UlpsFrom(math::Acos(x), std::acos(static_cast<double>(x))), MAX_ULPS)
            << "Acos(" << x << ")";
        EXPECT_LE(UlpsFrom(math::Atan(x * 100), std::atan(static_cast<double>(x * 100))), MAX_ULPS)
            << "Atan(" << x * 100 << ")";
    };
    for (float x : ratios) {
        check(x);
    }
    for (int i = -20000; i <= 20000; ++i) {
        check(static_cast<float>(i) / 20000);
    }
    // Outside the domain, and NaN, give NaN.
    for (float x : {1.0000001f, -1.0000001f, 2.0f, NAN}) {
        EXPECT_TRUE(std::isnan(math::Asin(x))) << x;
        EXPECT_TRUE(std::isnan(math::Acos(x))) << x;
    }
}

TEST(MathTest, Atan2CoversEveryQuadrantTheAxesAndTheSignedZeros) {
    const float values[] = {0.0f, -0.0f, 1e-30f, -3.0f, 4.0f, 1.0f, -1.0f, 1e30f, -0.5f, INFINITY, -INFINITY};
    for (float y : values) {
        for (float x : values) {
            const double exact = std::atan2(static_cast<double>(y), static_cast<double>(x));
            const float got = math::Atan2(y, x);
            EXPECT_LE(UlpsFrom(got, exact), MAX_ULPS) << "Atan2(" << y << ", " << x << ")";
            EXPECT_EQ(std::signbit(got), std::signbit(exact)) << "Atan2(" << y << ", " << x << ")";
        }
    }
    for (int turn = -720; turn <= 720; ++turn) {
        const float a = static_cast<float>(turn) * 0.5f * DEG2RAD;
        const float y = 3 * std::sin(a), x = 3 * std::cos(a);
        EXPECT_LE(UlpsFrom(math::Atan2(y, x), std::atan2(static_cast<double>(y), static_cast<double>(x))),
                  MAX_ULPS)
            << "Atan2(" << y << ", " << x << ")";
    }
    EXPECT_TRUE(std::isnan(math::Atan2(NAN, 1)));
    EXPECT_TRUE(std::isnan(math::Atan2(1, NAN)));
}

TEST(MathTest, Exp2AndLog2AreWithinAnUlpAndExactOnPowersOfTwo) {
    for (int i = -15100; i <= 12790; ++i) {
        const float x = static_cast<float>(i) / 100;
        EXPECT_LE(UlpsFrom(math::Exp2(x), std::exp2(static_cast<double>(x))), MAX_ULPS)
            << "Exp2(" << x << ")";
    }
    for (int i = 1; i <= 40000; ++i) {
        const float x = static_cast<float>(i) * 0.00025f;
        EXPECT_LE(UlpsFrom(math::Log2(x), std::log2(static_cast<double>(x))), MAX_ULPS)
            << "Log2(" << x << ")";
        EXPECT_LE(UlpsFrom(math::Log2(x * 1e30f), std::log2(static_cast<double>(x * 1e30f))), MAX_ULPS)
            << "Log2(" << x * 1e30f << ")";
    }
    // Every power of two a float holds, subnormals included, both ways.
    for (int n = -149; n <= 127; ++n) {
        const float p = std::ldexp(1.0f, n);
        EXPECT_EQ(math::Exp2(static_cast<float>(n)), p) << n;
        EXPECT_EQ(math::Log2(p), static_cast<float>(n)) << n;
    }
    EXPECT_EQ(math::Exp2(-150.5f), 0.0f);
    EXPECT_EQ(math::Exp2(128.0f), INFINITY);
    EXPECT_EQ(math::Exp2(-INFINITY), 0.0f);
    EXPECT_EQ(math::Log2(0.0f), -INFINITY);
    EXPECT_EQ(math::Log2(INFINITY), INFINITY);
    EXPECT_TRUE(std::isnan(math::Log2(-1.0f)));
    EXPECT_TRUE(std::isnan(math::Exp2(NAN)));
}

TEST(MathTest, TheValuesTheGameLeansOnAreExact) {
    EXPECT_EQ(math::Sin(0), 0.0f);
    EXPECT_TRUE(std::signbit(math::Sin(-0.0f)));
    EXPECT_EQ(math::Cos(0), 1.0f);
    EXPECT_EQ(math::Tan(0), 0.0f);
    // Quarter and half turns as the game writes them, in degrees times DEG2RAD.
    EXPECT_EQ(math::Sin(90 * DEG2RAD), 1.0f);
    EXPECT_EQ(math::Sin(-90 * DEG2RAD), -1.0f);
    EXPECT_EQ(math::Cos(180 * DEG2RAD), -1.0f);
    EXPECT_EQ(math::Sin(270 * DEG2RAD), -1.0f);
    EXPECT_EQ(math::Cos(360 * DEG2RAD), 1.0f);
    EXPECT_EQ(math::Atan2(0, 1), 0.0f);
    EXPECT_EQ(math::Atan2(0, -1), PI);
    EXPECT_EQ(math::Atan2(-0.0f, -1), -PI);
    EXPECT_EQ(math::Atan2(1, 0), PI / 2);
    EXPECT_EQ(math::Atan2(-1, 0), -PI / 2);
    EXPECT_EQ(math::Asin(1), PI / 2);
    EXPECT_EQ(math::Asin(0), 0.0f);
    EXPECT_EQ(math::Acos(1), 0.0f);
    EXPECT_EQ(math::Acos(-1), PI);
    EXPECT_EQ(math::Exp2(0), 1.0f);
    EXPECT_EQ(math::Log2(1), 0.0f);
    // A quarter turn about y, as the rings' segments are turned.
    const Quaternion q = Quaternion::Euler(0, 90, 0);
    EXPECT_EQ(q.y, math::Sin(45 * DEG2RAD));
    EXPECT_EQ(q.w, math::Cos(45 * DEG2RAD));
}

// The bits themselves, over a sweep of every function: a change of any last bit shows here, and the same
// figure on another platform proves the results are the platform's no more.
TEST(MathTest, TheResultsHaveTheSameBitsEverywhere) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    auto mix = [&hash](float v) {
        for (int shift = 0; shift < 32; shift += 8) {
            hash ^= (std::bit_cast<std::uint32_t>(v) >> shift) & 0xffu;
            hash *= 0x100000001b3ULL;
        }
    };
    for (int i = -5000; i <= 5000; ++i) {
        const float x = static_cast<float>(i) * 0.0137f;
        mix(math::Sin(x * 37));
        mix(math::Cos(x * 37));
        mix(math::Tan(x));
        mix(math::Atan(x));
        mix(math::Atan2(x, 0.3f));
        mix(math::Asin(x / 68.5f));
        mix(math::Acos(x / 68.5f));
        mix(math::Exp2(x / 2));
        mix(math::Log2(std::fabs(x) + 1e-3f));
        // Beyond exact reduction: still the same everywhere.
        mix(math::Sin(x * 1e9f));
    }
    EXPECT_EQ(hash, 0x8ffdfd2d8ac39263ULL) << std::hex << hash;
}
