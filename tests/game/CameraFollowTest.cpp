#include "game/CameraFollow.h"

#include <gtest/gtest.h>
#include <memory>

#include "engine/Engine.h"
#include "tests/support/FrameSteps.h"

using namespace engine;
using ringfall::CameraFollow;

namespace {

class CameraFollowTest : public ::testing::Test {
protected:
    CameraFollowTest() : engine(std::make_unique<FixedClock>(1.0 / 60.0)) {
        engine.log.echo = false;
        ball = &engine.CreateObject("Ball").GetTransform();
        follow = &engine.CreateObject("Camera").AddComponent<CameraFollow>();
        follow->target = ball;
        camera = &follow->GetTransform();
    }
    // Runs frames until `steps` more fixed steps have passed.
    void FixedSteps(int steps) {
        std::int64_t until = engine.time.fixedStepCount + steps;
        while (engine.time.fixedStepCount < until) {
            frames.Step();
        }
    }

    Engine engine;
    testsupport::FrameSteps frames{engine};
    Transform* ball = nullptr;
    CameraFollow* follow = nullptr;
    Transform* camera = nullptr;
};

TEST_F(CameraFollowTest, InitSnapsOnlyTheHeight) {
    EXPECT_EQ(follow->refTransform, camera);
    camera->SetPosition({1, 40, -9});
    ball->SetPosition({0.5f, 20, 3});
    follow->Init();
    EXPECT_EQ(camera->Position(), Vector3(1, 22, -9));
}

// With 0.02 s steps and speed 5 the camera closes a tenth of the gap on every step, downwards and upwards.
TEST_F(CameraFollowTest, GlidesATenthOfTheGapPerStepTowardsTheTarget) {
    camera->SetPosition({1, 30, -9});
    ball->SetPosition({0, 18, 0}); // desired height 20
    FixedSteps(1);
    EXPECT_NEAR(camera->Position().y, 29, 1e-4f);
    FixedSteps(1);
    EXPECT_NEAR(camera->Position().y, 28.1f, 1e-4f);
    EXPECT_EQ(camera->Position().x, 1);
    EXPECT_EQ(camera->Position().z, -9);

    ball->SetPosition({0, 38.1f, 0}); // desired height 40.1: a gap of 12
    FixedSteps(1);
    EXPECT_NEAR(camera->Position().y, 29.3f, 1e-4f);

    // A speed beyond one gap per step jumps to the target and no further.
    follow->speed = 500;
    FixedSteps(1);
    EXPECT_NEAR(camera->Position().y, 40.1f, 1e-4f);
}

TEST_F(CameraFollowTest, OnceAtOrBelowTheFloorTheCameraStaysForGood) {
    // Init ignores the floor: snapped to 4, the camera never moves again, even when the ball climbs.
    ball->SetPosition({0, 2, 0});
    follow->Init();
    ASSERT_EQ(camera->Position().y, 4);
    ball->SetPosition({0, 30, 0});
    FixedSteps(20);
    EXPECT_EQ(camera->Position().y, 4);

    // Exactly at the floor counts as parked.
    camera->SetPosition({0, 5, 0});
    FixedSteps(5);
    EXPECT_EQ(camera->Position().y, 5);

    // Gliding down past the floor: the step that crosses it is the last.
    camera->SetPosition({0, 5.5f, 0});
    ball->SetPosition({0, -10, 0}); // desired -8: 1.35 below the camera after one step
    FixedSteps(1);
    float parked = camera->Position().y;
    EXPECT_NEAR(parked, 4.15f, 1e-4f);
    FixedSteps(10);
    EXPECT_EQ(camera->Position().y, parked);
}

} // namespace
