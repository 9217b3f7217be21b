/*
 * Drives an animator through a small state machine and checks the state, the clip time and the
 * pose it writes to the transforms. The fixture builds the controller and the objects; the tests
 * then set parameters and run frames of 1/60 s, since a parameter changes the state only when a
 * frame updates the animator. Normalized time is the time in the state divided by the clip's
 * length, so 1 is one full pass.
 */
#include "engine/Animator.h"

#include <gtest/gtest.h>
#include <memory>

#include "EngineFixture.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// A ball with a model child: "Idle" bounces the model (looping, 0.5 s), "Down" squashes the ball (0.25 s,
// held), "Hit" (on a trigger, from any state) plays once and goes back to "Idle".
class AnimatorTest : public EngineTest {
protected:
    // The ball is made inactive and switched on last, so the animator first becomes active with
    // its controller set and the model child in place.
    AnimatorTest() {
        auto c = std::make_shared<AnimatorController>();
        down = c->AddParameter("Down", AnimatorParameterType::Bool);
        hit = c->AddParameter("Hit", AnimatorParameterType::Trigger);

        AnimationClip bounce{"Bounce", 0.5f, true, {}};
        bounce.curves.push_back({"Model",
                                 AnimatedProperty::LocalPosition,
                                 {{0, {0, 0, 0}}, {0.25f, {0, 1, 0}}, {0.5f, {0, 0, 0}}}});
        AnimationClip squash{"Squash", 0.25f, false, {}};
        squash.curves.push_back(
            {"", AnimatedProperty::LocalScale, {{0, {1, 1, 1}}, {0.25f, {1.5f, 0.5f, 1.5f}}}});
        // The clip has no curves: the state moves nothing and only lets 0.1 s pass.
        AnimationClip flash{"Flash", 0.1f, false, {}};
        int idle = c->AddState("Idle", bounce);
        int squashed = c->AddState("Down", squash);
        int hitState = c->AddState("Hit", flash);
        c->AddTransition(idle, squashed).conditions = {{AnimatorCondition::Mode::If, down}};
        c->AddTransition(squashed, idle).conditions = {{AnimatorCondition::Mode::IfNot, down}};
        c->AddTransition(AnimatorTransition::ANY_STATE, hitState).conditions = {
            {AnimatorCondition::Mode::If, hit}};
        auto& back = c->AddTransition(hitState, idle);
        // This transition has no condition. An exit time of 1 lets it fire once the clip has
        // played through, here after 0.1 s.
        back.hasExitTime = true;
        back.exitTime = 1;

        auto& ball = Make("Ball", nullptr, false);
        model = &Make("Model", &ball.GetTransform()).GetTransform();
        animator = &ball.AddComponent<Animator>();
        animator->SetController(c);
        ball.SetActive(true);
    }

    bool In(const char* state) const { return animator->GetCurrentStateInfo(0).IsName(state); }

    // The ids that AddParameter returned, which equal the hashes of the names. The tests use id
    // and name interchangeably.
    int down = 0, hit = 0;
    Transform* model = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, NamesHashTheSameOnEveryCallAndNameAndHashReachOneParameter) {
    EXPECT_EQ(Animator::StringToHash("Down"), Animator::StringToHash("Down"));
    EXPECT_EQ(Animator::StringToHash("Down"), down);
    EXPECT_NE(Animator::StringToHash("Down"), Animator::StringToHash("down"));
    animator->SetBool("Down", true);
    EXPECT_TRUE(animator->GetBool(down));
    animator->SetBool(down, false);
    EXPECT_FALSE(animator->GetBool("Down"));
}

TEST_F(AnimatorTest, ALoopingClipDrivesTheNamedChildAndCountsItsLoops) {
    ASSERT_TRUE(In("Idle"));
    EXPECT_EQ(model->LocalPosition(), Vector3(0, 0, 0));
    // The key at 0.25 s has height 1, so 0.1 s gives 0.1 / 0.25 = 0.4, and 0.1 of the 0.5 s clip
    // is 0.2.
    engine.RunFrames(6); // 0.1 s: rising
    EXPECT_NEAR(model->LocalPosition().y, 0.4f, 1e-4f);
    EXPECT_NEAR(animator->GetCurrentStateNormalizedTime(0), 0.2f, 1e-4f);
    // 54 frames in all. The second loop is 0.4 s in, 0.15 s past the top, so the height is 1 -
    // 0.15 / 0.25 = 0.4 again.
    engine.RunFrames(48); // 0.9 s: 1.8 loops, falling in the second one
    EXPECT_NEAR(model->LocalPosition().y, 0.4f, 1e-4f);
    EXPECT_NEAR(animator->GetCurrentStateNormalizedTime(0), 1.8f, 1e-4f);
}

TEST_F(AnimatorTest, ABoolSwitchesStatesBothWaysAndAnEndedClipHoldsItsLastKey) {
    engine.RunFrames(3);
    animator->SetBool(down, true);
    engine.Frame();
    EXPECT_TRUE(In("Down"));
    // The frame that switches the state also advances the new clip by its own 1/60 s.
    EXPECT_NEAR(animator->GetCurrentStateNormalizedTime(0), (1.0f / 60) / 0.25f, 1e-4f);
    engine.RunFrames(60);
    EXPECT_TRUE(In("Down"));
    // 61 frames in the state are about 1.017 s, or 4.07 lengths of the 0.25 s clip.
    EXPECT_GT(animator->GetCurrentStateNormalizedTime(0), 4.0f); // keeps counting past the end
    EXPECT_EQ(animator->GetTransform().LocalScale(), Vector3(1.5f, 0.5f, 1.5f));
    animator->SetBool(down, false);
    engine.Frame();
    EXPECT_TRUE(In("Idle"));
}

TEST_F(AnimatorTest, ATriggerFiresOneTransitionAndIsUsedUp) {
    animator->SetTrigger(hit);
    engine.Frame();
    EXPECT_TRUE(In("Hit"));
    // GetBool reads a trigger as well; false here shows that the transition consumed it.
    EXPECT_FALSE(animator->GetBool(hit));
    engine.RunFrames(6); // the 0.1 s clip is over: back by its exit time
    engine.Frame();
    EXPECT_TRUE(In("Idle"));

    // A trigger taken back before the update fires nothing.
    animator->SetTrigger("Hit");
    animator->ResetTrigger("Hit");
    engine.Frame();
    EXPECT_TRUE(In("Idle"));
}

TEST_F(AnimatorTest, MistakesAreReportedOrRefused) {
    animator->SetBool("Jump", true);
    EXPECT_TRUE(engine.log.Contains("the animator has no parameter Jump"));
    EXPECT_FALSE(animator->GetBool("Jump"));
    // The controller has a single layer, 0, so index 1 is out of range.
    EXPECT_THROW(animator->GetCurrentStateInfo(1), std::out_of_range);
    EXPECT_THROW(animator->Play("Fly"), std::invalid_argument);
}

TEST_F(AnimatorTest, PausedTimeHoldsThePoseAndSwitchingOnAgainStartsOver) {
    engine.RunFrames(6);
    Time::SetTimeScale(0);
    engine.RunFrames(30);
    EXPECT_NEAR(animator->GetCurrentStateNormalizedTime(0), 0.2f, 1e-4f);
    // Time has to run again here, as the steps below rely on a frame that advances normally.
    Time::SetTimeScale(1);

    animator->SetBool(down, true);
    engine.Frame();
    ASSERT_TRUE(In("Down"));
    animator->Object().SetActive(false);
    animator->Object().SetActive(true);
    // No frame runs between switching on and this check, so the bool, still true, has had no
    // update in which to lead back to "Down".
    EXPECT_TRUE(In("Idle"));
    EXPECT_EQ(animator->GetCurrentStateNormalizedTime(0), 0);
    EXPECT_TRUE(animator->GetBool(down)); // parameters keep their values
}

} // namespace
