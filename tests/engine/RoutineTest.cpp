/*
 * Checks when coroutine routines started on a component run, wait and end within the engine's
 * frames. The tests start routines on the fixture's host, advance the engine by a known number of
 * frames and compare the journal the routines write to, so both the order of entries and the frame
 * numbers in them count. Starting a routine runs it at once up to its first wait; from then on the
 * engine resumes it. Other tests end routines through handles, deactivation, destruction or an
 * exception, and check that none stays active.
 */
#include <gtest/gtest.h>
#include <stdexcept>

#include "EngineFixture.h"

using namespace engine;
using enginetest::EngineTest;
using Journal = std::vector<std::string>;

namespace {

class RoutineTest : public EngineTest {
protected:
    struct Host : Component {};
    Host& host = Make("host").AddComponent<Host>();

    static std::string Frame() { return std::to_string(Time::FrameCount()); }
};

// Awaits one caller-owned wait object again in each round, so the wait has to start afresh each
// time. The journal and the wait are held by reference and must outlive the last resume of the
// routine.
Routine Steps(Journal& j, WaitSeconds& wait, int rounds) {
    for (int i = 0; i < rounds; ++i) {
        j.push_back("step@" + std::to_string(Time::FrameCount()));
        co_await wait;
    }
    j.push_back("end@" + std::to_string(Time::FrameCount()));
}

TEST_F(RoutineTest, StartRunsToTheFirstWaitAndReusedWaitEndsOnPredictableFrames) {
    Journal& j = journal;
    WaitSeconds wait{0.05f};
    engine.Frame(); // frame 1
    // The first step is logged inside this call, on frame 1. Each wait then takes three frames,
    // which puts the following entries on frames 4, 7 and 10.
    RoutineHandle h = host.StartRoutine(Steps(j, wait, 3));
    EXPECT_EQ(j, (Journal{"step@1"}));
    EXPECT_TRUE(engine.routines.IsRunning(h));
    engine.RunFrames(9);
    // 0.05 s at 60 fps is exactly three frames, every run.
    EXPECT_EQ(j, (Journal{"step@1", "step@4", "step@7", "end@10"}));
    EXPECT_FALSE(engine.routines.IsRunning(h));
}

TEST_F(RoutineTest, EveryFrameStepsRunBeforeRoutinesResumeInTheSameFrame) {
    Journal& j = journal;
    struct Updater : Component {
        Journal* j = nullptr;
        void OnUpdate() override { j->push_back("update@" + std::to_string(Time::FrameCount())); }
    };
    // The updater is created after the routine's host: it still runs before the routine resumes.
    auto routine = [](Journal& jj) -> Routine {
        // The journal comes in as a parameter because parameters are kept in the coroutine frame.
        // A capture would live in the lambda object, which the frame does not keep alive across a
        // wait.
        co_await WaitFrame{};
        jj.push_back("routine@" + std::to_string(Time::FrameCount()));
    };
    host.StartRoutine(routine(j));
    Make("u").AddComponent<Updater>().j = &j;
    engine.Frame();
    EXPECT_EQ(j, (Journal{"update@1", "routine@1"}));
}

TEST_F(RoutineTest, ScaledWaitsStopWithTimeAndRealWaitsDoNot) {
    Journal& j = journal;
    auto scaled = [](Journal& jj) -> Routine {
        co_await WaitSeconds{0.1f};
        jj.push_back("scaled");
    };
    auto real = [](Journal& jj) -> Routine {
        co_await WaitRealSeconds{0.1f};
        jj.push_back("real");
    };
    Time::SetTimeScale(0);
    host.StartRoutine(scaled(j));
    host.StartRoutine(real(j));
    // 120 frames are two seconds of real time, far beyond the 0.1 s wait, yet at time scale 0 the
    // scaled wait makes no progress.
    engine.RunFrames(120);
    EXPECT_EQ(j, (Journal{"real"}));
    Time::SetTimeScale(1);
    // Six frames of 1/60 s make up the whole 0.1 s, so none of the time spent at scale 0 was
    // counted.
    engine.RunFrames(6);
    EXPECT_EQ(j, (Journal{"real", "scaled"}));
}

TEST_F(RoutineTest, ZeroWaitsResumeOnALaterFrame) {
    Journal& j = journal;
    auto r = [](Journal& jj) -> Routine {
        co_await WaitSeconds{0};
        jj.push_back("after@" + std::to_string(Time::FrameCount()));
    };
    engine.Frame();
    // A wait of zero still suspends: started on frame 1, the routine leaves the journal empty
    // until frame 2.
    host.StartRoutine(r(j));
    EXPECT_TRUE(j.empty());
    engine.Frame();
    EXPECT_EQ(j, (Journal{"after@2"}));
}

TEST_F(RoutineTest, FixedStepAndEndOfFrameWaitsResumeInTheirSteps) {
    Journal& j = journal;
    struct Stepper : Component {
        Journal* j = nullptr;
        void OnFixedUpdate() override { j->push_back("fixed"); }
        void OnUpdate() override { j->push_back("update"); }
    };
    Make("s").AddComponent<Stepper>().j = &j;
    auto fixed = [](Journal& jj) -> Routine {
        co_await WaitFixedStep{};
        jj.push_back("after-fixed");
    };
    auto eof = [](Journal& jj) -> Routine {
        co_await WaitEndOfFrame{};
        jj.push_back("end-of-frame");
    };
    host.StartRoutine(fixed(j));
    host.StartRoutine(eof(j));
    engine.Frame(); // 1/60: no fixed step in this frame
    EXPECT_EQ(j, (Journal{"update", "end-of-frame"}));
    j.clear();
    // Two frames add up to about 0.033 s, past one fixed step of 0.02 s but short of a second, so
    // "fixed" appears once. The routine waiting for it resumes before the update of the same
    // frame.
    engine.Frame(); // the first fixed step
    EXPECT_EQ(j, (Journal{"fixed", "after-fixed", "update"}));
}

TEST_F(RoutineTest, StoppedThroughHandleAndStaleHandlesReferToNothing) {
    Journal& j = journal;
    WaitSeconds wait{0.05f};
    RoutineHandle first = host.StartRoutine(Steps(j, wait, 100));
    host.StopRoutine(first);
    EXPECT_FALSE(engine.routines.IsRunning(first));
    // A new routine may take the freed slot; the old handle must not stop it.
    RoutineHandle second = host.StartRoutine(Steps(j, wait, 100));
    // Equal slots give the next check its meaning: the stale handle names the slot of the running
    // routine and still must not match it.
    EXPECT_EQ(second.slot, first.slot);
    host.StopRoutine(first);
    EXPECT_TRUE(engine.routines.IsRunning(second));
}

TEST_F(RoutineTest, RoutineEndsWhenItsObjectIsDeactivatedOrItsComponentDestroyed) {
    Journal& j = journal;
    WaitSeconds wait{0.05f};
    RoutineHandle a = host.StartRoutine(Steps(j, wait, 100));
    host.Object().SetActive(false);
    EXPECT_FALSE(engine.routines.IsRunning(a));
    EXPECT_FALSE(host.StartRoutine(Steps(j, wait, 1))); // inactive: refused with an error
    EXPECT_EQ(engine.log.Count(LogLevel::Error), 1u);
    host.Object().SetActive(true);
    RoutineHandle b = host.StartRoutine(Steps(j, wait, 100));
    engine.Destroy(host);
    // Destruction is only requested above; running a frame lets it take effect before the checks.
    engine.Frame();
    EXPECT_FALSE(engine.routines.IsRunning(b));
    EXPECT_EQ(engine.routines.ActiveCount(), 0u);
}

TEST_F(RoutineTest, DisablingTheComponentDoesNotEndItsRoutines) {
    Journal& j = journal;
    WaitSeconds wait{0.05f};
    RoutineHandle a = host.StartRoutine(Steps(j, wait, 100));
    host.SetEnabled(false);
    engine.RunFrames(4);
    EXPECT_TRUE(engine.routines.IsRunning(a));
    // Started on frame 0, the routine logs at once and again on frame 3; its next step would come
    // on frame 6.
    EXPECT_EQ(j.size(), 2u);
}

TEST_F(RoutineTest, RoutineStoppingItselfEndsAtItsNextWait) {
    Journal& j = journal;
    struct Self {
        RoutineHandle handle;
    };
    // Static, so the lambda can reach it without a capture.
    static Self self;
    auto r = [](Journal& jj, Component& owner) -> Routine {
        // The handle is assigned only after StartRoutine returns, so the routine has to wait once
        // before it can read its own handle.
        co_await WaitFrame{};
        // Stopping does not cut off the code that is running: the next line still logs, and the
        // routine is dropped at the wait after it.
        owner.StopRoutine(self.handle);
        jj.push_back("still running");
        co_await WaitFrame{};
        jj.push_back("never");
    };
    self.handle = host.StartRoutine(r(j, host));
    engine.RunFrames(3);
    EXPECT_EQ(j, (Journal{"still running"}));
    EXPECT_EQ(engine.routines.ActiveCount(), 0u);
}

Routine Child(Journal& j) {
    j.push_back("child start");
    co_await WaitFrame{};
    j.push_back("child end");
}

Routine Parent(Journal& j) {
    // The child starts within this await, so its first entry is written before StartRoutine
    // returns. The parent goes on in the frame in which the child ends.
    co_await Child(j);
    j.push_back("parent after child@" + std::to_string(Time::FrameCount()));
}

TEST_F(RoutineTest, AwaitingARoutineRunsItAsAChild) {
    Journal& j = journal;
    host.StartRoutine(Parent(j));
    EXPECT_EQ(j, (Journal{"child start"}));
    engine.Frame();
    EXPECT_EQ(j, (Journal{"child start", "child end", "parent after child@1"}));
}

// Ends without waiting, so a parent that awaits it goes straight on.
Routine Immediate(int& count) {
    ++count;
    co_return;
}

Routine ManyImmediateChildren(int& count, int rounds) {
    for (int i = 0; i < rounds; ++i) {
        co_await Immediate(count);
    }
    co_await WaitFrame{};
    ++count;
}

// Awaits the deeper level before its own wait, so the entries come from the innermost level
// outwards, each level adding one frame.
Routine Nested(Journal& j, int depth) {
    if (depth > 0) {
        co_await Nested(j, depth - 1);
    }
    co_await WaitFrame{};
    j.push_back("depth " + std::to_string(depth) + "@" + std::to_string(Time::FrameCount()));
}

// Children hand back to their parents with plain calls: a child that ends at once never suspends its parent,
// so a long run of them leaves the stack as it was, and nested children each go on in the frame theirs ends.
TEST_F(RoutineTest, ChildrenThatEndAtOnceOrNestDeeplyHandBackToTheirParents) {
    int count = 0;
    // All 200000 children run inside this call; only the wait after the loop suspends the routine,
    // which leaves the last increment to the next frame.
    host.StartRoutine(ManyImmediateChildren(count, 200000));
    EXPECT_EQ(count, 200000);
    engine.Frame();
    EXPECT_EQ(count, 200001);

    Journal& j = journal;
    host.StartRoutine(Nested(j, 2));
    EXPECT_TRUE(j.empty());
    // One frame has already passed, so depth 0 resumes on frame 2. Depth 1 begins its wait in that
    // same frame and ends on 3, and depth 2 ends on 4.
    engine.RunFrames(3);
    EXPECT_EQ(j, (Journal{"depth 0@2", "depth 1@3", "depth 2@4"}));
    EXPECT_EQ(engine.routines.ActiveCount(), 0u);
}

TEST_F(RoutineTest, ExceptionEndsTheRoutineAndIsLoggedWithItsObject) {
    auto r = []() -> Routine {
        // Waiting first makes the throw happen while the engine resumes the routine, not inside
        // StartRoutine.
        co_await WaitFrame{};
        throw std::runtime_error("broken step");
    };
    host.StartRoutine(r());
    engine.Frame();
    // Fatal on failure, because back() below needs at least one entry.
    ASSERT_EQ(engine.log.Count(LogLevel::Exception), 1u);
    EXPECT_EQ(engine.log.Entries().back().message, "broken step");
    EXPECT_EQ(engine.log.Entries().back().context, "host");
    EXPECT_EQ(engine.routines.ActiveCount(), 0u);
}

TEST_F(RoutineTest, WaitUntilChecksItsConditionEveryFrame) {
    struct Flag {
        bool set = false;
    } flag;
    Journal& j = journal;
    auto r = [](Journal& jj, const Flag& f) -> Routine {
        // The flag is held by reference and must outlive the wait; the predicate captures nothing
        // and reads the flag through its argument.
        co_await WaitUntil<Flag>(f, [](const Flag& x) { return x.set; });
        jj.push_back("done@" + std::to_string(Time::FrameCount()));
    };
    host.StartRoutine(r(j, flag));
    engine.RunFrames(5);
    EXPECT_TRUE(j.empty());
    // Set between frames 5 and 6, so the check made on frame 6 is the first to succeed.
    flag.set = true;
    engine.Frame();
    EXPECT_EQ(j, (Journal{"done@6"}));
}

} // namespace
