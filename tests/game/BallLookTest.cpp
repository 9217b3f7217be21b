// The ball's colour against every ring colour of the shipped presets, for normal sight and under simulated
// protanopia, deuteranopia and tritanopia: the smallest CIELAB distance must stay large.
#include "game/BallLook.h"

#include <array>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace {

using Rgb = std::array<double, 3>;
using Matrix = std::array<Rgb, 3>;

double Linear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Full-severity dichromacy in linear RGB (Machado, Oliveira and Fernandes, 2009).
struct Vision {
    const char* name;
    Matrix m;
};
constexpr Vision VISIONS[] = {
    {"normal", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia",
     {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia",
     {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia",
     {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
};

Rgb Simulate(const Rgb& srgb, const Matrix& m) {
    Rgb l{Linear(srgb[0]), Linear(srgb[1]), Linear(srgb[2])};
    Rgb out{};
    for (int i = 0; i < 3; ++i) {
        out[i] = std::clamp(m[i][0] * l[0] + m[i][1] * l[1] + m[i][2] * l[2], 0.0, 1.0);
    }
    return out;
}

Rgb Lab(const Rgb& l) {
    double x = (0.4124 * l[0] + 0.3576 * l[1] + 0.1805 * l[2]) / 0.95047;
    double y = 0.2126 * l[0] + 0.7152 * l[1] + 0.0722 * l[2];
    double z = (0.0193 * l[0] + 0.1192 * l[1] + 0.9505 * l[2]) / 1.08883;
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double DeltaE(const Rgb& a, const Rgb& b, const Matrix& m) {
    Rgb p = Lab(Simulate(a, m)), q = Lab(Simulate(b, m));
    return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}

Rgb Of(const nlohmann::json& c) {
    return {c[0].get<double>(), c[1].get<double>(), c[2].get<double>()};
}

const Rgb BALL{ringfall::BALL_COLOR.r, ringfall::BALL_COLOR.g, ringfall::BALL_COLOR.b};
// Far apart at a glance; 2.3 is the least a person can tell apart side by side.
constexpr double MIN_DELTA_E = 30;

TEST(BallLookTest, TheBallStandsApartFromEveryRingColourUnderEachColourVision) {
    std::ifstream in(std::string(RINGFALL_CONTENT_DIR) + "/levels.json");
    nlohmann::json levels = nlohmann::json::parse(in);
    ASSERT_FALSE(levels["levelColorPresets"].empty());
    for (const auto& preset : levels["levelColorPresets"]) {
        Rgb start = Of(preset["startColor"]), end = Of(preset["endColor"]);
        // The tower's rings run from one colour to the other.
        for (int k = 0; k <= 8; ++k) {
            double t = k / 8.0;
            Rgb ring{start[0] + (end[0] - start[0]) * t, start[1] + (end[1] - start[1]) * t,
                     start[2] + (end[2] - start[2]) * t};
            for (const Vision& v : VISIONS) {
                EXPECT_GE(DeltaE(BALL, ring, v.m), MIN_DELTA_E)
                    << preset["name"] << " at " << t << ", " << v.name;
            }
        }
    }
}

TEST(BallLookTest, TheBallIsNotTakenForAnObstacleOrThePillar) {
    // The obstacle and pillar materials' colours.
    for (Rgb other : {Rgb{0.13, 0.13, 0.16}, Rgb{0.92, 0.92, 0.95}}) {
        for (const Vision& v : VISIONS) {
            EXPECT_GE(DeltaE(BALL, other, v.m), MIN_DELTA_E) << v.name;
        }
    }
}

TEST(BallLookTest, TheCheckTellsTheOldPinkBallFromTheCoralRingsNotApart) {
    // The filter is not blind: the pink the ball had is too close to the coral preset.
    Rgb pink{1.0, 0.35, 0.45}, coral{1, 0.478, 0.42};
    EXPECT_LT(DeltaE(pink, coral, VISIONS[1].m), MIN_DELTA_E);
}

} // namespace
