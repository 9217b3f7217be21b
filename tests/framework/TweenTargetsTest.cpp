/*
 * Exercises the extension functions that tween transforms, images and audio sources. Each starts
 * from the target's value at creation, moves along a linear curve unless told otherwise, and ends
 * exactly on the requested value. The tests check a point partway and then the end, and some
 * change other parts of the target in between to show that a tween writes only the axis or channel
 * it owns.
 */
#include <gtest/gtest.h>

#include "TweenFixture.h"
#include "engine/AudioSource.h"
#include "engine/Image.h"
#include "framework/TweenExtensions.h"

using engine::Quaternion;
using engine::Vector3;
using ringfall::Ease;
using ringfall::Tween;

namespace frameworktest {
namespace {

using TweenTargetsTest = TweenTest;

constexpr float EPS = 1e-4f;

void ExpectNear(Vector3 a, Vector3 b, float eps = EPS) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(TweenTargetsTest, CreationSetsDurationTimeModeAndTheLinearCurve) {
    auto& t = MakeTransform();
    auto scaled = ringfall::DOMoveX(t, 1.0f, 0.7f);
    auto unscaled = ringfall::DOScale(t, 2.0f, 0.3f, true);
    EXPECT_EQ(scaled.Get()->Delay(), 0.7f);
    EXPECT_FALSE(scaled.Get()->isUnscaled);
    EXPECT_EQ(unscaled.Get()->Delay(), 0.3f);
    EXPECT_TRUE(unscaled.Get()->isUnscaled);
    // Compares addresses, so it relies on GetFunction returning a reference to the same function
    // object for the same type.
    EXPECT_EQ(scaled.Get()->easeFunction, &Ease::GetFunction(Ease::Type::Linear));
}

TEST_F(TweenTargetsTest, MoveXStartsFromTheCurrentValueAndKeepsOtherAxes) {
    auto& t = MakeTransform();
    t.SetPosition({2, 0, 0});
    ringfall::DOMoveX(t, 8.0f, 1.0f);
    // Half of the 60 frames in 1 s takes x from 2 to 5, midway to 8.
    frames.Run(30);
    EXPECT_NEAR(t.Position().x, 5.0f, EPS);
    t.SetPosition({t.Position().x, 4, -1}); // motion on the other axes made elsewhere
    // One frame more than the 30 remaining, so completion does not hinge on rounding in the summed
    // frame steps.
    frames.Run(31);
    EXPECT_EQ(t.Position(), Vector3(8, 4, -1));
}

TEST_F(TweenTargetsTest, MoveYWorksInWorldSpace) {
    auto& parent = MakeTransform("parent");
    parent.SetPosition({0, 10, 0});
    auto& child = engine.CreateObject("child", &parent).GetTransform();
    child.SetLocalPosition({1, 0, 0});
    // The end value is a world height: the child starts at 10 under its parent, passes 11 halfway
    // and ends at 12, which is 2 in local space.
    ringfall::DOMoveY(child, 12.0f, 0.5f);
    frames.Run(15);
    EXPECT_NEAR(child.Position().y, 11.0f, EPS);
    frames.Run(15);
    ExpectNear(child.Position(), {1, 12, 0});
    ExpectNear(child.LocalPosition(), {1, 2, 0});
}

TEST_F(TweenTargetsTest, LocalRotateInterpolatesAndEndsExactly) {
    auto& t = MakeTransform();
    Quaternion end = Quaternion::Euler(0, 90, 0);
    ringfall::DOLocalRotate(t, end, 0.5f);
    frames.Run(15);
    EXPECT_NEAR(t.LocalEulerAngles().y, 45.0f, 0.01f);
    frames.Run(15);
    // The exact comparison is against the normalized end, which is the form the transform holds.
    EXPECT_EQ(t.LocalRotation(), end.Normalized());
}

TEST_F(TweenTargetsTest, ScaleByVectorAndByFloat) {
    auto& a = MakeTransform("a");
    auto& b = MakeTransform("b");
    ringfall::DOScale(a, Vector3(3, 1, 2), 0.5f);
    ringfall::DOScale(b, 0.0f, 0.5f);
    // Both start from a scale of 1, so halfway x has gone from 1 to 2 and z from 1 to 1.5, while
    // the float version scales all axes alike to 0.5.
    frames.Run(15);
    ExpectNear(a.LocalScale(), {2, 1, 1.5f});
    ExpectNear(b.LocalScale(), {0.5f, 0.5f, 0.5f});
    frames.Run(15);
    EXPECT_EQ(a.LocalScale(), Vector3(3, 1, 2));
    EXPECT_EQ(b.LocalScale(), Vector3(0, 0, 0));
}

TEST_F(TweenTargetsTest, OvershootingCurvesOvershootTheValue) {
    auto& t = MakeTransform();
    // This curve first runs backwards, below its start. For x to fall under 0.9 on the way from 1
    // to 1.4, the eased progress must drop below -0.25, so clamping it to 0..1 would fail here.
    ringfall::DOScale(t, Vector3(1.4f, 1, 1.4f), 0.15f).SetEasing(Ease::Type::BackIn);
    float lowest = 1.0f;
    // Nine frames make up the whole 0.15 s, so the last one must also write the exact end.
    for (int i = 0; i < 9; ++i) {
        frames.Step();
        lowest = std::min(lowest, t.LocalScale().x);
    }
    EXPECT_LT(lowest, 0.9f);
    EXPECT_EQ(t.LocalScale(), Vector3(1.4f, 1, 1.4f));
}

TEST_F(TweenTargetsTest, FadeChangesOnlyTheAlpha) {
    auto& image = engine.CreateObject("panel").AddComponent<engine::Image>();
    image.color = {0.2f, 0.4f, 0.6f, 1.0f};
    ringfall::DOFade(image, 0.0f, 0.5f, true);
    frames.Run(15);
    EXPECT_NEAR(image.color.a, 0.5f, EPS);
    image.color.r = 0.9f; // a colour change made elsewhere stays
    frames.Run(15);
    // The red set halfway survives, so the tween has to read the current colour on each write
    // instead of restoring one saved at creation.
    EXPECT_EQ(image.color, engine::Color(0.9f, 0.4f, 0.6f, 0.0f));
}

TEST_F(TweenTargetsTest, VolumeFades) {
    auto& source = engine.CreateObject("music").AddComponent<engine::AudioSource>();
    source.volume = 0.8f;
    ringfall::DOVolume(source, 0.0f, 1.0f);
    // Halfway through the 60 frames the volume has fallen from 0.8 to 0.4.
    frames.Run(30);
    EXPECT_NEAR(source.volume, 0.4f, EPS);
    frames.Run(31);
    EXPECT_EQ(source.volume, 0.0f);
    EXPECT_EQ(Tween::TweensCount(), 0);
}

} // namespace
} // namespace frameworktest
