/*
 * Covers the scene object that hosts the tween system: Init creates it, it outlives scene loads,
 * and destroying it also clears the registry. The tests step whole engine frames and check when
 * work given to the host runs: on the next frame, on the next fixed step, or at each resume of a
 * routine. They also fix the order within a frame, tweens before timed routines, and the rule that
 * a destroyed object takes the tweens bound to it and to its child with it.
 */
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

#include "TweenFixture.h"
#include "engine/Routine.h"
#include "framework/TweenExtensions.h"

using ringfall::Tween;

namespace frameworktest {
namespace {

class TweenHostTest : public TweenTest {
protected:
    // The engine carries out a destroy at the end of the frame, so one step has to pass before the
    // host is gone.
    void DestroyHost() {
        engine.Destroy(Tween::instance->Object());
        frames.Step();
    }
};

engine::Routine CountFrames(int* count) {
    while (true) {
        co_await engine::WaitFrame{};
        ++*count;
    }
}

// Takes the flag by pointer so that it is read when the wait ends, not when the routine is
// created.
engine::Routine RecordAfter(float seconds, bool* tweenDone, std::vector<bool>* seen) {
    co_await engine::WaitSeconds{seconds};
    seen->push_back(*tweenDone);
}

TEST_F(TweenHostTest, InitCreatesOneHostThatSurvivesSceneLoads) {
    ASSERT_NE(Tween::instance, nullptr);
    Tween* host = Tween::instance;
    EXPECT_EQ(host->Object().name, "[Tween]");
    EXPECT_EQ(host->Object().SceneHandle(), -1);
    std::size_t objects = engine.ObjectCount();
    Tween::Init();
    EXPECT_EQ(engine.ObjectCount(), objects);
    EXPECT_EQ(Tween::instance, host);

    engine.RegisterScene("Game", [](engine::Engine& e) { e.CreateObject("level"); });
    int calls = 0;
    Tween::DelayedCall(0.05f, [&calls] { ++calls; });
    Tween::NextFrame([&calls] { calls += 10; });
    engine.LoadSceneNow("Game");
    // Three frames of 1/60 s make up the 0.05 s delay; 1 from the delayed call plus 10 from
    // NextFrame gives 11 only if each ran once.
    frames.Run(3);
    EXPECT_EQ(Tween::instance, host);
    EXPECT_EQ(calls, 11);
}

TEST_F(TweenHostTest, DestroyedHostIsForgottenAndTheRegistryStartsAfresh) {
    auto h = LongTween();
    DestroyHost();
    EXPECT_EQ(Tween::instance, nullptr);
    EXPECT_FALSE(h);
    EXPECT_EQ(Tween::TweensCount(), 0);
    // Unlike DelayedCall below, NextFrame cannot wait for a host and throws.
    EXPECT_THROW(Tween::NextFrame([] {}), std::logic_error);

    // Tweens may be made before the host exists; they advance once it does.
    int calls = 0;
    Tween::DelayedCall(0.0f, [&calls] { ++calls; });
    // Without a host even a zero-duration call stays pending, so the single step after Init is
    // what fires it.
    frames.Run(2);
    EXPECT_EQ(calls, 0);
    Tween::Init();
    ASSERT_NE(Tween::instance, nullptr);
    frames.Step();
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenHostTest, NextFrameRunsOnTheFollowingFrameOnce) {
    int calls = 0;
    Tween::NextFrame([&calls] { ++calls; });
    EXPECT_EQ(calls, 0);
    frames.Step();
    EXPECT_EQ(calls, 1);
    frames.Run(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenHostTest, NextFixedFrameWaitsForTheNextFixedStep) {
    // At 60 frames per second the first 0.02 s fixed step falls in the second frame.
    int calls = 0;
    Tween::NextFixedFrame([&calls] { ++calls; });
    frames.Step();
    EXPECT_EQ(calls, 0);
    frames.Step();
    EXPECT_EQ(calls, 1);
    frames.Run(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenHostTest, InvokeRoutineRunsOnTheHostUntilStopped) {
    int count = 0;
    engine::RoutineHandle routine = Tween::InvokeRoutine(CountFrames(&count));
    ASSERT_TRUE(routine);
    frames.Run(3);
    EXPECT_EQ(count, 3);
    Tween::StopCustomRoutine(routine);
    frames.Run(3);
    EXPECT_EQ(count, 3);
}

TEST_F(TweenHostTest, TheUpdatePassRunsBeforeTimedRoutinesOfTheSameFrame) {
    // A 0.05 s tween started with a 0.05 s wait has completed when the wait ends.
    bool tweenDone = false;
    std::vector<bool> seen;
    auto& ball = MakeTransform("ball");
    ringfall::DOMoveY(ball, -1.0f, 0.05f).OnComplete([&tweenDone] { tweenDone = true; });
    Tween::InvokeRoutine(RecordAfter(0.05f, &tweenDone, &seen));
    frames.Run(3);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0]);
}

TEST_F(TweenHostTest, DestroyingAnObjectKillsTheTweensBoundToItAndNoOthers) {
    engine::Transform& doomed = MakeTransform("doomed");
    engine::SceneObject& child = engine.CreateObject("child", &doomed);
    engine::Transform& kept = MakeTransform("kept");
    int calls = 0;
    // The three bound tweens differ in how they are tied: to the destroyed object itself, to its
    // child through the transform, and to the child through an explicit BindTo.
    auto onTarget = ringfall::DOMoveX(doomed, 5.0f, 0.1f).OnComplete([&calls] { ++calls; });
    auto onChild = ringfall::DOScale(child.GetTransform(), 2.0f, 0.1f).OnComplete([&calls] { ++calls; });
    auto callingBack =
        Tween::DoFloat(0, 1, 0.1f, [&calls](float) { ++calls; }).BindTo(child).OnComplete([&calls] {
            ++calls;
        });
    auto unbound = Tween::DelayedCall(0.05f, [&calls] { calls += 100; });
    auto survivor = ringfall::DOMoveX(kept, 5.0f, 0.05f);
    frames.Step();

    engine.Destroy(doomed.Object());
    EXPECT_TRUE(onTarget.IsActive()); // deferred to the end of the frame, like the destroy
    frames.Step();
    // Drops the calls the float callback made before the destroy took effect. Two of the three
    // frames of the unbound 0.05 s call have passed by now, so its 100 still falls after this
    // reset.
    calls = 0;
    for (const auto& h : {onTarget, onChild, callingBack}) {
        EXPECT_FALSE(h.IsActive());
    }
    EXPECT_TRUE(survivor.IsActive());
    frames.Run(10);
    EXPECT_EQ(calls, 100); // only the unbound delayed call
    EXPECT_FLOAT_EQ(kept.Position().x, 5.0f);
    EXPECT_FALSE(unbound);
}

} // namespace
} // namespace frameworktest
