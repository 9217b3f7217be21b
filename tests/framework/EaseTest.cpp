/*
 * Checks each easing curve against a double-precision reference, then checks properties a formula
 * match may hide: end values, joins, overshoot, range and shared function objects. Curve fetches
 * the function for a type and evaluates it in single precision, while Reference computes the
 * expected value. Loops run over the numeric values from 0 to TYPE_COUNT, so a new curve needs a
 * case in Reference, or it is compared with the straight line.
 */
#include "framework/Ease.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <string>
#include <vector>

using ringfall::Ease;
using Type = Ease::Type;

namespace {

// The curves in double precision, written from their textbook forms (exact fractions and pi), against which
// the single-precision curves are checked. Branches switch at the same single-precision thresholds.
double Reference(Type type, double p) {
    constexpr double PI = std::numbers::pi;
    // Four parabolas that meet at height 1. At q = 4/11 the first gives 121/16 * 16/121 = 1 and
    // the second 1.2 - 3.6 + 3.4 = 1. The thresholds are rounded to float before widening, so a
    // float p next to a join falls on the same side here as in the tested curve.
    auto bounceOut = [](double q) {
        if (q < static_cast<double>(4.0f / 11.0f)) {
            return 121.0 / 16.0 * q * q;
        }
        if (q < static_cast<double>(8.0f / 11.0f)) {
            return 363.0 / 40.0 * q * q - 99.0 / 10.0 * q + 17.0 / 5.0;
        }
        if (q < static_cast<double>(0.9f)) {
            return 4356.0 / 361.0 * q * q - 35442.0 / 1805.0 * q + 16061.0 / 1805.0;
        }
        return 54.0 / 5.0 * q * q - 513.0 / 25.0 * q + 268.0 / 25.0;
    };
    switch (type) {
    case Type::Linear:
        return p;
    case Type::QuadIn:
        return p * p;
    case Type::QuadOut:
        return 1 - (1 - p) * (1 - p);
    case Type::QuadOutIn:
        return p < 0.5 ? 2 * p * p : 1 - 2 * (1 - p) * (1 - p);
    case Type::CubicIn:
        return std::pow(p, 3);
    case Type::CubicOut:
        return 1 - std::pow(1 - p, 3);
    // The factor is 2^(n-1) for power n, which makes both halves reach 0.5 in the middle: 4 *
    // 0.5^3, 8 * 0.5^4 and 16 * 0.5^5.
    case Type::CubicInOut:
        return p < 0.5 ? 4 * std::pow(p, 3) : 1 - 4 * std::pow(1 - p, 3);
    case Type::QuartIn:
        return std::pow(p, 4);
    case Type::QuartOut:
        return 1 - std::pow(1 - p, 4);
    case Type::QuartInOut:
        return p < 0.5 ? 8 * std::pow(p, 4) : 1 - 8 * std::pow(1 - p, 4);
    case Type::QuintIn:
        return std::pow(p, 5);
    case Type::QuintOut:
        return 1 - std::pow(1 - p, 5);
    case Type::QuintInOut:
        return p < 0.5 ? 16 * std::pow(p, 5) : 1 - 16 * std::pow(1 - p, 5);
    case Type::SineIn:
        return 1 - std::cos(p * PI / 2);
    case Type::SineOut:
        return std::sin(p * PI / 2);
    case Type::SineInOut:
        return (1 - std::cos(p * PI)) / 2;
    case Type::CircIn:
        return 1 - std::sqrt(1 - p * p);
    case Type::CircOut:
        return std::sqrt(1 - (1 - p) * (1 - p));
    case Type::CircInOut:
        return p < 0.5 ? (1 - std::sqrt(1 - 4 * p * p)) / 2
                       : (1 + std::sqrt(1 - (2 * p - 2) * (2 * p - 2))) / 2;
    // The power alone gives 2^-10, about 0.001, at p = 0, so the end is set by hand. ExpoOut has
    // the same gap at p = 1.
    case Type::ExpoIn:
        return p == 0 ? 0 : std::pow(2.0, 10 * (p - 1));
    case Type::ExpoOut:
        return p == 1 ? 1 : 1 - std::pow(2.0, -10 * p);
    case Type::ExpoInOut:
        if (p == 0 || p == 1) {
            return p;
        }
        return p < 0.5 ? std::pow(2.0, 20 * p - 10) / 2 : 1 - std::pow(2.0, 10 - 20 * p) / 2;
    case Type::ElasticIn:
        return std::sin(13 * PI / 2 * p) * std::pow(2.0, 10 * (p - 1));
    case Type::ElasticOut:
        return std::sin(-13 * PI / 2 * (p + 1)) * std::pow(2.0, -10 * p) + 1;
    // Both halves give 0.5 at the middle: sin(6.5 * PI) is 1, so the first is 1 / 2 and the second
    // (-1 + 2) / 2.
    case Type::ElastinInOut:
        return p < 0.5 ? std::sin(13 * PI * p) * std::pow(2.0, 20 * p - 10) / 2
                       : (std::sin(-13 * PI * p) * std::pow(2.0, 10 - 20 * p) + 2) / 2;
    case Type::BackIn:
        return p * p * p - p * std::sin(p * PI);
    case Type::BackOut:
        return 1 - Reference(Type::BackIn, 1 - p);
    // The recursion is short: BackInOut calls BackIn or BackOut, BackOut calls BackIn, and BackIn
    // calls nothing further.
    case Type::BackInOut:
        return p < 0.5 ? Reference(Type::BackIn, 2 * p) / 2 : (1 + Reference(Type::BackOut, 2 * p - 1)) / 2;
    case Type::BounceIn:
        return 1 - bounceOut(1 - p);
    case Type::BounceOut:
        return bounceOut(p);
    // The first half is the bounce run backwards at half height: p = 0.25 takes bounceOut(0.5) =
    // 0.71875 and gives (1 - 0.71875) / 2 = 0.140625.
    case Type::BounceInOut:
        return p < 0.5 ? (1 - bounceOut(1 - 2 * p)) / 2 : bounceOut(2 * p - 1) / 2 + 0.5;
    }
    return p;
}

// The nearest float below a positive v, used to land on the last value before a branch switches.
float Below(float v) {
    return std::nextafter(v, 0.0f);
}
float Curve(Type type, float p) {
    return Ease::GetFunction(type)(p);
}
Type TypeAt(int value) {
    return static_cast<Type>(value);
}

} // namespace

TEST(EaseTest, EveryCurveMatchesItsFormulaAtTheEndsAndAroundEachBranch) {
    // BounceInOut passes 1 - 2p or 2p - 1 to the bounce, so 4/11 is met at p = 7/22 = 0.318 and p
    // = 15/22 = 0.682, and 0.9 at 0.05 and 0.95.
    const std::vector<float> points = {0.0f, 1.0f, 0.1f, 0.14f, 0.25f, 0.47f, 0.53f, 0.75f, Below(0.5f), 0.5f,
                                       Below(0.36363637f), 0.36363637f, Below(0.72727275f), 0.72727275f,
                                       Below(0.9f), 0.9f,
                                       // the same thresholds as BounceInOut and BounceIn see them
                                       Below(0.31818181f), 0.31818181f, Below(0.68181819f), 0.68181819f,
                                       Below(0.05f), 0.05f, Below(0.95f), 0.95f};
    for (int value = 0; value < Ease::TYPE_COUNT; ++value) {
        for (float p : points) {
            double expected = Reference(TypeAt(value), static_cast<double>(p));
            // The tolerance is about 34 float steps at 1, room for rounding in the
            // single-precision curves.
            EXPECT_NEAR(Curve(TypeAt(value), p), expected, 4e-6) << "curve " << value << " at p = " << p;
        }
    }
}

TEST(EaseTest, EveryCurveRunsFromZeroToOne) {
    for (int value = 0; value < Ease::TYPE_COUNT; ++value) {
        EXPECT_NEAR(Curve(TypeAt(value), 0.0f), 0.0f, 1e-6f) << "curve " << value;
        EXPECT_NEAR(Curve(TypeAt(value), 1.0f), 1.0f, 1e-6f) << "curve " << value;
    }
    // The exponential curves are exact at their ends by construction.
    EXPECT_EQ(Curve(Type::ExpoIn, 0.0f), 0.0f);
    EXPECT_EQ(Curve(Type::ExpoOut, 1.0f), 1.0f);
    EXPECT_EQ(Curve(Type::ExpoInOut, 0.0f), 0.0f);
    EXPECT_EQ(Curve(Type::ExpoInOut, 1.0f), 1.0f);
}

TEST(EaseTest, QuadOutInEasesInThenOut) {
    // Exact comparison works because 2 * 0.25^2 = 0.125 and 1 - 0.125 = 0.875 have exact float
    // forms.
    EXPECT_EQ(Curve(Type::QuadOutIn, 0.25f), 0.125f);
    EXPECT_EQ(Curve(Type::QuadOutIn, 0.75f), 0.875f);
}

TEST(EaseTest, BounceOutIsContinuousAtItsThresholds) {
    for (float threshold : {0.36363637f, 0.72727275f, 0.9f}) {
        EXPECT_NEAR(Curve(Type::BounceOut, Below(threshold)), 1.0f, 2e-6f) << threshold;
        EXPECT_NEAR(Curve(Type::BounceOut, threshold), 1.0f, 2e-6f) << threshold;
    }
}

TEST(EaseTest, OvershootShapesAndBounceRange) {
    struct Extreme {
        float p = 0, value = 0;
    };
    // Samples the range and keeps the first lowest or highest point. Adding the step repeatedly
    // gathers rounding error, so the last sample may miss the end slightly.
    auto scan = [](Type type, float from, float to, bool findMax) {
        Extreme best{from, Curve(type, from)};
        for (float p = from; p <= to; p += 0.0005f) {
            float v = Curve(type, p);
            if (findMax ? v > best.value : v < best.value) {
                best = {p, v};
            }
        }
        return best;
    };
    Extreme backIn = scan(Type::BackIn, 0.0f, 1.0f, false);
    EXPECT_NEAR(backIn.value, -0.379f, 0.001f);
    EXPECT_NEAR(backIn.p, 0.53f, 0.01f);
    // BackOut is BackIn turned about the centre, so its peak is 1 + 0.379 at 1 - 0.53 = 0.47.
    Extreme backOut = scan(Type::BackOut, 0.0f, 1.0f, true);
    EXPECT_NEAR(backOut.value, 1.379f, 0.001f);
    EXPECT_NEAR(backOut.p, 0.47f, 0.01f);
    Extreme elasticPeak = scan(Type::ElasticOut, 0.0f, 0.25f, true);
    EXPECT_NEAR(elasticPeak.value, 1.364f, 0.001f);
    EXPECT_NEAR(elasticPeak.p, 0.14f, 0.01f);

    for (Type type : {Type::BounceIn, Type::BounceOut, Type::BounceInOut}) {
        // Dividing a whole number makes both ends exactly 0 and 1, which a summed step would not
        // ensure.
        for (int i = 0; i <= 10000; ++i) {
            float v = Curve(type, static_cast<float>(i) / 10000.0f);
            ASSERT_GE(v, -1e-6f) << static_cast<int>(type) << " at " << i;
            ASSERT_LE(v, 1.0f + 1e-6f) << static_cast<int>(type) << " at " << i;
        }
    }
}

TEST(EaseTest, RepeatedRequestsShareOneFunctionObject) {
    for (int value = 0; value < Ease::TYPE_COUNT; ++value) {
        EXPECT_EQ(&Ease::GetFunction(TypeAt(value)), &Ease::GetFunction(TypeAt(value))) << value;
    }
    // Values outside the enumeration share one slot of their own, apart from Linear's, with the same curve.
    const auto& linear = Ease::GetFunction(Type::Linear);
    const auto& outside = Ease::GetFunction(TypeAt(31));
    EXPECT_NE(&linear, &outside);
    EXPECT_EQ(&outside, &Ease::GetFunction(TypeAt(-1)));
    // Progress below 0 and above 1 is passed through without clamping.
    for (float p : {-0.5f, 0.0f, 0.3f, 1.0f, 1.7f}) {
        EXPECT_EQ(outside(p), linear(p));
        EXPECT_EQ(Ease::GetFunction(TypeAt(-1))(p), p);
    }
}
