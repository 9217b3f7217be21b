#include "engine/Math.h"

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
