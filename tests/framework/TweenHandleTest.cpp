/*
 * Checks what a handle lets its holder do over a tween's life: configure it in a chain, kill it,
 * and go on calling it after the tween is gone. A handle tests true until its tween is removed,
 * whereas IsActive turns false at the kill. Calls through an empty or outdated handle must change
 * nothing, even when the pool has given the same memory to another tween.
 */
#include <gtest/gtest.h>

#include "TweenFixture.h"
#include "framework/TweenExtensions.h"

using ringfall::Ease;
using ringfall::Tween;
using ringfall::TweenCase;
using ringfall::TweenHandle;

namespace frameworktest {
namespace {

using TweenHandleTest = TweenTest;

TEST_F(TweenHandleTest, ConfiguringCallsChainOnTheSameTween) {
    auto& t = MakeTransform();
    auto h = ringfall::DOMoveY(t, 1.0f, 0.05f);
    auto chained = h.SetEasing(Ease::Type::BounceOut).SetTime(0.2f).SetUnscaledMode(true).OnComplete([] {});
    EXPECT_EQ(chained, h);
    EXPECT_EQ(h.Get()->easeFunction, &Ease::GetFunction(Ease::Type::BounceOut));
    EXPECT_EQ(h.Get()->Delay(), 0.2f);
    EXPECT_TRUE(h.Get()->isUnscaled);
    EXPECT_EQ(h.Get()->onCompleteCallback.Count(), 1u);
    EXPECT_EQ(h.Get()->Interpolate(0.5f), Ease::GetFunction(Ease::Type::BounceOut)(0.5f));
}

TEST_F(TweenHandleTest, KilledTweenIsReachableUntilItIsRemoved) {
    auto h = LongTween();
    h.Kill();
    ASSERT_TRUE(h);
    EXPECT_FALSE(h.IsActive());
    EXPECT_TRUE(h.Get()->isKilling);
    h.Resume(); // flags can still be set; nothing brings it back
    frames.Step();
    EXPECT_FALSE(h);
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenHandleTest, HandleOfARemovedTweenNeverReachesTheTweenReusingItsMemory) {
    auto& a = MakeTransform("a");
    auto& b = MakeTransform("b");
    auto old = ringfall::DOMoveX(a, 1.0f, 0.0f);
    TweenCase* oldAddress = old.Get();
    frames.Step(); // completes and is removed
    ASSERT_FALSE(old);

    auto fresh = ringfall::DOMoveX(b, 10.0f, 0.5f);
    ASSERT_EQ(fresh.Get(), oldAddress) << "the pool is expected to hand the same memory out again";
    int oldCallbacks = 0;
    // Each call goes through the outdated handle while its old address holds the fresh tween, so
    // any effect would show in fresh's pause flag, duration or callback count below.
    old.Kill().Pause().SetTime(0.0f).SetEasing(Ease::Type::ExpoIn).OnComplete([&oldCallbacks] {
        ++oldCallbacks;
    });
    EXPECT_NE(old, fresh);
    EXPECT_TRUE(fresh.IsActive());
    EXPECT_FALSE(fresh.Get()->isPaused);
    EXPECT_EQ(fresh.Get()->Delay(), 0.5f);
    EXPECT_EQ(fresh.Get()->onCompleteCallback.Count(), 0u);
    // 15 of the 30 frames in 0.5 s put x halfway, at 5.
    frames.Run(15);
    EXPECT_NEAR(b.Position().x, 5.0f, 1e-4f);
    frames.Run(15);
    EXPECT_EQ(b.Position().x, 10.0f);
    EXPECT_EQ(oldCallbacks, 0);
}

TEST_F(TweenHandleTest, EmptyAndResetHandlesReferToNothing) {
    TweenHandle empty;
    EXPECT_FALSE(empty);
    empty.Kill().Pause();
    auto h = LongTween();
    // The reset drops tweens at once, without a frame step, so the Kill below finds nothing to
    // queue.
    Tween::ResetRegistry();
    EXPECT_FALSE(h);
    EXPECT_EQ(Tween::TweensCount(), 0);
    h.Kill();
    EXPECT_TRUE(Tween::KillingTweens().empty());
}

} // namespace
} // namespace frameworktest
