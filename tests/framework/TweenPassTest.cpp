/*
 * Pins down what one update pass does to a tween: it advances progress by the frame step over the
 * duration, writes the eased value and, once progress reaches 1, writes the exact end, runs the
 * completion callbacks and removes the tween. The tests step frames and disturb that sequence with
 * kills and new tweens from inside callbacks, pauses, a zero time scale, zero durations and a
 * throwing callback. Slot order matters throughout, because a tween registered earlier is handled
 * earlier in the same pass.
 */
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

#include "TweenFixture.h"
#include "engine/Time.h"
#include "framework/TweenExtensions.h"

using ringfall::Ease;
using ringfall::Tween;
using ringfall::TweenHandle;

namespace frameworktest {
namespace {

using TweenPassTest = TweenTest;

TEST_F(TweenPassTest, ProgressAdvancesByTheFrameStepOverTheDuration) {
    auto& t = MakeTransform();
    t.SetPosition({0, 5, 7});
    auto h = ringfall::DOMoveX(t, 6.0f, 1.0f);
    frames.Run(30);
    EXPECT_NEAR(h.Get()->State(), 0.5f, 1e-5f);
    EXPECT_NEAR(t.Position().x, 3.0f, 1e-4f);
    EXPECT_EQ(t.Position().y, 5.0f);
    EXPECT_EQ(t.Position().z, 7.0f);
}

TEST_F(TweenPassTest, CompletionWritesTheEndThenRunsCallbacksInOrderThenRemoves) {
    auto& t = MakeTransform();
    std::string trace;
    // Logs its mark together with the target's x at the moment of the call, so one trace proves
    // both the callback order and that the end value was written first.
    struct Seen {
        std::string* trace;
        engine::Transform* t;
        char mark;
        void operator()() const { *trace += std::string(1, mark) + std::to_string(t->Position().x) + ";"; }
    };
    // BackIn at progress 1 is not exactly 1, so only the exact end write leaves x at 4.
    ringfall::DOMoveX(t, 4.0f, 0.05f)
        .SetEasing(Ease::Type::BackIn)
        .OnComplete(Seen{&trace, &t, 'a'})
        .OnComplete(Seen{&trace, &t, 'b'});
    frames.Run(2);
    EXPECT_EQ(trace, "");
    frames.Step();
    EXPECT_EQ(trace, "a4.000000;b4.000000;");
    EXPECT_EQ(Tween::TweensCount(), 0);
    frames.Run(3);
    EXPECT_EQ(trace, "a4.000000;b4.000000;");
}

TEST_F(TweenPassTest, FloatTweenCallsBackTwiceOnItsCompletingPass) {
    std::vector<std::vector<float>> perFrame;
    auto h = Tween::DoFloat(0.0f, 10.0f, 0.05f, [&perFrame](float v) {
                 perFrame.back().push_back(v);
             }).SetEasing(Ease::Type::BackIn);
    // The callback appends to perFrame.back(), so a new list must be in place before each step.
    for (int i = 0; i < 3; ++i) {
        perFrame.emplace_back();
        frames.Step();
    }
    ASSERT_EQ(perFrame[0].size(), 1u);
    ASSERT_EQ(perFrame[1].size(), 1u);
    ASSERT_EQ(perFrame[2].size(), 2u);
    // The first value is the curve's result at progress 1, close to 10 but not equal; the second
    // is the exact end. Code in a float callback must therefore accept two calls in the completing
    // frame.
    EXPECT_NEAR(perFrame[2][0], 10.0f, 1e-4f);
    EXPECT_NE(perFrame[2][0], 10.0f);
    EXPECT_EQ(perFrame[2][1], 10.0f);
    EXPECT_FALSE(h);
}

TEST_F(TweenPassTest, TweenCreatedByACompletionCallbackAdvancesInTheSamePass) {
    std::vector<float> values;
    Tween::DelayedCall(
        STEP, [&values] { Tween::DoFloat(0.0f, 1.0f, 1.0f, [&values](float v) { values.push_back(v); }); });
    frames.Step();
    ASSERT_EQ(values.size(), 1u);
    EXPECT_FLOAT_EQ(values[0], STEP);
    // It took the slot after the completing tween, whose slot is empty until the next compaction.
    EXPECT_EQ(Tween::TweensCount(), 1);
    EXPECT_EQ(Tween::Tweens()[0], nullptr);
    ASSERT_NE(Tween::Tweens()[1], nullptr);
    EXPECT_EQ(Tween::Tweens()[1]->activeId, 1);
}

TEST_F(TweenPassTest, TweenKilledByAnEarlierCallbackNeverFinishes) {
    auto& t = MakeTransform();
    int victimCallbacks = 0;
    // Declared ahead of the killer, which captures it by reference; the killer must be registered
    // first to hold the lower slot and run before its victim.
    TweenHandle victim;
    std::size_t queued = 0;
    Tween::DelayedCall(0.05f, [&victim, &queued] {
        victim.Kill();
        victim.Kill();
        queued = Tween::KillingTweens().size();
    });
    victim = ringfall::DOMoveX(t, 9.0f, 0.05f).OnComplete([&victimCallbacks] { ++victimCallbacks; });
    // Both tweens are due in the third frame. Stopping after two gives the position the victim
    // must still have once the killer has run.
    frames.Run(2);
    float before = t.Position().x;
    frames.Step();
    EXPECT_EQ(queued, 1u);
    EXPECT_EQ(victimCallbacks, 0);
    EXPECT_EQ(t.Position().x, before);
    EXPECT_EQ(Tween::TweensCount(), 0);
}

TEST_F(TweenPassTest, TweenKilledByItsCallerStopsWhereItWas) {
    auto& t = MakeTransform();
    auto h = ringfall::DOMoveX(t, 9.0f, 0.1f);
    frames.Run(2);
    float before = t.Position().x;
    h.Kill();
    frames.Run(10);
    EXPECT_EQ(t.Position().x, before);
    EXPECT_FALSE(h);
}

TEST_F(TweenPassTest, TweenThatKillsItselfInItsCallbackIsRemovedOnce) {
    auto other = LongTween();
    TweenHandle self;
    // The callback sees the handle by reference because it is assigned only after DelayedCall
    // returns; the call itself waits for the step below, so the handle is filled by then.
    self = Tween::DelayedCall(0.0f, [&self] { self.Kill(); });
    frames.Step();
    EXPECT_EQ(Tween::TweensCount(), 1);
    EXPECT_EQ(Tween::Tweens()[0], other.Get());
    EXPECT_TRUE(Tween::KillingTweens().empty());
    frames.Step();
    EXPECT_EQ(Tween::TweensCount(), 1);
}

TEST_F(TweenPassTest, TweenKilledWhileWritingItsLastValueSkipsTheEnd) {
    std::vector<float> values;
    int completions = 0;
    TweenHandle h;
    // Kills its tween during the eased write at progress 1, which comes before the exact end
    // write. One recorded value instead of the usual two shows that the pass checks for a kill
    // between these writes.
    struct KillAtEnd {
        std::vector<float>* values;
        TweenHandle* h;
        void operator()(float v) const {
            values->push_back(v);
            if (h->Get()->State() >= 1.0f) {
                h->Kill();
            }
        }
    };
    h = Tween::DoFloat(0.0f, 1.0f, 0.0f, KillAtEnd{&values, &h}).OnComplete([&completions] {
        ++completions;
    });
    frames.Step();
    EXPECT_EQ(values.size(), 1u);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(Tween::TweensCount(), 0);
}

TEST_F(TweenPassTest, ZeroTimeScaleFreezesScaledTweensOnly) {
    auto& scaled = MakeTransform("scaled");
    auto& unscaled = MakeTransform("unscaled");
    auto s = ringfall::DOMoveX(scaled, 10.0f, 1.0f);
    auto u = ringfall::DOMoveX(unscaled, 10.0f, 1.0f, true);
    frames.Run(6);
    engine::Time::SetTimeScale(0.0f);
    float frozenState = s.Get()->State();
    scaled.SetPosition({-3, 0, 0}); // moved by someone else: a frozen tween must not overwrite it
    float unscaledBefore = unscaled.Position().x;
    frames.Run(12);
    EXPECT_EQ(s.Get()->State(), frozenState);
    EXPECT_EQ(scaled.Position().x, -3.0f);
    EXPECT_GT(unscaled.Position().x, unscaledBefore);
    // The unscaled tween counted all 6 + 12 frames, while the scaled one stopped after 6.
    EXPECT_NEAR(u.Get()->State(), 18 * STEP, 1e-5f);

    engine::Time::SetTimeScale(1.0f);
    // A single step adds a single STEP: the 12 frozen frames are not made up for.
    frames.Step();
    EXPECT_NEAR(s.Get()->State(), frozenState + STEP, 1e-5f);
}

TEST_F(TweenPassTest, UnscaledDelayedCallRunsWhileTimeStands) {
    int calls = 0;
    Tween::DelayedCall(
        0.05f, [&calls] { ++calls; }, true);
    Tween::DelayedCall(0.05f, [&calls] { calls += 10; });
    engine::Time::SetTimeScale(0.0f);
    // Five frames are more than the three that 0.05 s needs; the scaled call would have added 10.
    frames.Run(5);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenPassTest, PauseKeepsProgressWithoutCatchingUp) {
    auto h = Tween::DoFloat(0.0f, 1.0f, 1.0f, [](float) {});
    frames.Run(10);
    h.Pause();
    frames.Run(20);
    // Only the 10 frames before the pause count. After Resume another 10 bring progress to 20
    // steps, not 40.
    EXPECT_NEAR(h.Get()->State(), 10 * STEP, 1e-5f);
    h.Resume();
    frames.Run(10);
    EXPECT_NEAR(h.Get()->State(), 20 * STEP, 1e-5f);
}

TEST_F(TweenPassTest, ZeroDurationCompletesOnTheFirstPass) {
    auto& t = MakeTransform();
    int calls = 0;
    ringfall::DOMoveX(t, 5.0f, 0.0f).OnComplete([&calls] { ++calls; });
    auto standing = Tween::DoFloat(0.0f, 1.0f, 0.0f, [](float) {});
    // Advances the tween by hand with no elapsed time, where a plain division of time by duration
    // would be 0 / 0.
    standing.Get()->NextState(0.0f); // no time passed: no progress, and no NaN either
    EXPECT_EQ(standing.Get()->State(), 0.0f);
    EXPECT_FALSE(standing.Get()->isCompleted);
    frames.Step();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(t.Position().x, 5.0f);
    EXPECT_EQ(Tween::TweensCount(), 0);
}

TEST_F(TweenPassTest, ACallbackThatThrowsLeavesTheRegistryConsistent) {
    int calls = 0;
    Tween::DelayedCall(0.0f, [&calls] {
        ++calls;
        throw std::runtime_error("callback failed");
    });
    // Registered second, so it sits in slot 1 behind the throwing tween.
    auto later = LongTween();
    // What escapes the engine's own frame: the frame step would catch it.
    EXPECT_THROW(engine.Frame(), std::runtime_error);
    // The throwing tween has left the registry although its callback never returned normally;
    // otherwise it would fire again on the next step and calls would reach 2.
    EXPECT_EQ(Tween::TweensCount(), 1);
    // This pass closes the gap, moving the remaining tween from slot 1 to slot 0 and updating its
    // activeId.
    frames.Step();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Tween::Tweens()[0], later.Get());
    EXPECT_EQ(later.Get()->activeId, 0);
}

} // namespace
} // namespace frameworktest
