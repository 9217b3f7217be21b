#include <gtest/gtest.h>

#include "EngineFixture.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class TransformTest : public EngineTest {};

TEST_F(TransformTest, WorldPlacementComposesParentPositionRotationAndScale) {
    auto& parent = Make("p");
    parent.GetTransform().SetPosition({1, 2, 3});
    parent.GetTransform().SetLocalEulerAngles({0, 90, 0});
    parent.GetTransform().SetLocalScale({2, 2, 2});
    auto& child = Make("c", &parent.GetTransform());
    child.GetTransform().SetLocalPosition({1, 0, 0});
    // Turning 90 degrees about y takes +x to -z.
    ExpectNear(child.GetTransform().Position(), {1, 2, 1});
    child.GetTransform().SetPosition({1, 5, 3});
    ExpectNear(child.GetTransform().LocalPosition(), {0, 1.5f, 0});
    ExpectNear(child.GetTransform().LossyScale(), {2, 2, 2});
}

TEST_F(TransformTest, SetParentKeepsWorldPlacementOrLocalValues) {
    auto& parent = Make("p");
    parent.GetTransform().SetPosition({0, 10, 0});
    parent.GetTransform().SetLocalEulerAngles({0, 45, 0});
    auto& a = Make("a");
    a.GetTransform().SetPosition({3, 0, 0});
    a.GetTransform().SetParent(&parent.GetTransform(), true);
    ExpectNear(a.GetTransform().Position(), {3, 0, 0});
    EXPECT_NEAR(Quaternion::Angle(a.GetTransform().Rotation(), Quaternion::Identity()), 0, 1e-2f);

    auto& b = Make("b");
    b.GetTransform().SetPosition({3, 0, 0});
    b.GetTransform().SetParent(&parent.GetTransform(), false);
    ExpectNear(b.GetTransform().LocalPosition(), {3, 0, 0});
    EXPECT_NEAR(b.GetTransform().Position().y, 10, 1e-4f);
    EXPECT_THROW(parent.GetTransform().SetParent(&b.GetTransform()), std::invalid_argument);
}

TEST_F(TransformTest, EulerAnglesRoundTripThroughQuaternions) {
    const Vector3 cases[] = {{0, 0, 0},   {10, 20, 30}, {0, 50, 0},    {350, 180, 5},
                             {89, 10, 0}, {270, 0, 0},  {45, 300, 120}};
    for (Vector3 e : cases) {
        Quaternion q = Quaternion::Euler(e);
        Quaternion back = Quaternion::Euler(q.EulerAngles());
        EXPECT_NEAR(Quaternion::Angle(q, back), 0, 0.05f) << e.x << "," << e.y << "," << e.z;
    }
    ExpectNear(Quaternion::Euler(0, 50, 0).EulerAngles(), {0, 50, 0});
    // Applied about z, then x, then y.
    Quaternion q = Quaternion::Euler(90, 90, 0);
    ExpectNear(q * Vector3{0, 0, 1},
               Quaternion::Euler(0, 90, 0) * (Quaternion::Euler(90, 0, 0) * Vector3{0, 0, 1}));
}

TEST_F(TransformTest, RotateTurnsAboutLocalAxes) {
    auto& o = Make("o");
    for (int i = 0; i < 6; ++i) {
        o.GetTransform().Rotate({0, 10, 0});
    }
    EXPECT_NEAR(o.GetTransform().EulerAngles().y, 60, 1e-3f);
}

} // namespace
