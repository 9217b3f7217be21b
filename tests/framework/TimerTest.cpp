/*
 * Schedules callbacks on a component and steps the engine frame by frame on a fixed clock of 1/60
 * s, counting calls. This makes delays exact numbers of frames, so each test can check the frame
 * before a callback is due and the frame it runs on.
 */
#include "framework/Timer.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/Time.h"
#include "tests/support/FrameSteps.h"

using ringfall::Timer;

namespace frameworktest {
namespace {

class TimerTest : public ::testing::Test {
protected:
    TimerTest() : engine(std::make_unique<engine::FixedClock>(1.0 / 60.0)) { engine.log.echo = false; }

    engine::Component& MakeComponent() {
        return engine.CreateObject("toast").AddComponent<engine::Component>();
    }

    engine::Engine engine;
    // Declared after engine because it is built from it; members are initialised in order of
    // declaration.
    testsupport::FrameSteps frames{engine};
};

TEST_F(TimerTest, ZeroDelayRunsOnALaterFrame) {
    auto& c = MakeComponent();
    int calls = 0;
    Timer::Schedule(c, 0.0f, [&calls] { ++calls; });
    EXPECT_EQ(Timer::behaviour, &c);
    EXPECT_EQ(calls, 0);
    frames.Step();
    EXPECT_EQ(calls, 1);
    frames.Run(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(TimerTest, RunsOnceTheDelayOfScaledTimeHasPassed) {
    auto& c = MakeComponent();
    std::string trace;
    Timer::Task task;
    task += [&trace] { trace += "a"; };
    task += [&trace] { trace += "b"; };
    Timer::Schedule(c, 0.5f, task);
    // 0.5 s is 30 frames, so 29 leave the task waiting and the next runs both callbacks in the
    // order they were added.
    frames.Run(29);
    EXPECT_EQ(trace, "");
    frames.Step();
    EXPECT_EQ(trace, "ab");
}

TEST_F(TimerTest, TaskScheduledWhileTimeStandsRunsAfterTimeResumes) {
    auto& c = MakeComponent();
    int calls = 0;
    engine::Time::SetTimeScale(0.0f);
    Timer::Schedule(c, 0.1f, [&calls] { ++calls; });
    frames.Run(30);
    EXPECT_EQ(calls, 0);
    engine::Time::SetTimeScale(1.0f);
    // The 30 frames at scale 0 add nothing to the delay: 0.1 s still takes six frames, five here
    // and one below.
    frames.Run(5);
    EXPECT_EQ(calls, 0);
    frames.Step();
    EXPECT_EQ(calls, 1);
}

TEST_F(TimerTest, TaskDiesWithItsComponent) {
    auto& destroyed = MakeComponent();
    auto& deactivated = MakeComponent();
    int calls = 0;
    Timer::Schedule(destroyed, 0.1f, [&calls] { ++calls; });
    Timer::Schedule(deactivated, 0.1f, [&calls] { ++calls; });
    // Destroying the component and deactivating its object each cancel the pending task; ten
    // frames go well past the six it needed.
    engine.Destroy(destroyed);
    deactivated.Object().SetActive(false);
    frames.Run(10);
    EXPECT_EQ(calls, 0);
}

} // namespace
} // namespace frameworktest
