/*
 * Checks the engine's services: seeded random ranges, frame time, the main-thread queue, pointer
 * input and the log. Queued posts and pointer events take effect when Frame() runs, so those tests
 * queue first, run a frame and then read the results. Time and Input are read through static
 * calls, while the queue, pointer and log are reached through an engine object.
 */
#include <gtest/gtest.h>
#include <set>
#include <thread>

#include "EngineFixture.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

class ServicesTest : public EngineTest {};

TEST_F(ServicesTest, RandomRangesAreBoundedAndRepeatBySeed) {
    Random::InitState(42);
    std::set<int> seen;
    std::vector<int> first;
    for (int i = 0; i < 1000; ++i) {
        int v = Random::Range(3, 7);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 7);
        seen.insert(v);
        first.push_back(v);
    }
    // The integer upper bound is exclusive, so only 3, 4, 5 and 6 can turn up.
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(Random::Range(5, 5), 5);
    Random::InitState(42);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(Random::Range(3, 7), first[static_cast<std::size_t>(i)]);
    }
    for (int i = 0; i < 1000; ++i) {
        float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
}

TEST_F(ServicesTest, TimeClampsLongFramesAndScalesDeltas) {
    struct SlowClock : Clock {
        double NextFrameDelta() override { return 5.0; }
        double RealTime() const override { return 0; }
    };
    Engine slow(std::make_unique<SlowClock>());
    slow.log.echo = false;
    Time::SetTimeScale(0.5f);
    slow.Frame();
    // The 5 second delta is cut to about a third of a second, then the 0.5 scale halves it to
    // 0.16665.
    EXPECT_NEAR(Time::UnscaledDeltaTime(), 0.3333f, 1e-4f);
    EXPECT_NEAR(Time::DeltaTime(), 0.16665f, 1e-4f);
    EXPECT_THROW(Time::SetTimeScale(-1), std::invalid_argument);
}

TEST_F(ServicesTest, MainThreadQueueRunsPostsFromOtherThreadsAtFrameStart) {
    int ran = 0;
    std::int64_t frameSeen = -1;
    std::thread worker([&] {
        engine.mainThread.Post([&] {
            ++ran;
            frameSeen = Time::FrameCount();
        });
    });
    // Joining first means the post has been made, so a count of 0 shows that posting alone runs
    // nothing.
    worker.join();
    EXPECT_EQ(ran, 0);
    engine.Frame();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(frameSeen, 1);
}

TEST_F(ServicesTest, PointerPressAndReleaseInOneFrameAreBothSeen) {
    engine.pointer.QueueDown({10, 20});
    engine.pointer.QueueUp({10, 20});
    engine.Frame();
    EXPECT_TRUE(Input::GetPointerDown());
    EXPECT_TRUE(Input::GetPointerUp());
    // The held state reflects the end of the frame, after the release, while both edges are still
    // reported.
    EXPECT_FALSE(Input::GetPointer());
    engine.pointer.QueueDown({5, 6});
    engine.Frame();
    EXPECT_TRUE(Input::GetPointer());
    EXPECT_FALSE(Input::GetPointerUp());
    EXPECT_EQ(Input::PointerPosition(), (Vector2{5, 6}));
    engine.Frame();
    EXPECT_FALSE(Input::GetPointerDown());
    EXPECT_TRUE(Input::GetPointer());
}

TEST_F(ServicesTest, LogKeepsLevelsAndContext) {
    auto& o = Make("ctx");
    Log::Info("hello");
    Log::Error("bad thing", &o);
    Log::Exception(std::runtime_error("boom"), &o);
    ASSERT_EQ(engine.log.Entries().size(), 3u);
    EXPECT_EQ(engine.log.Entries()[1].context, "ctx");
    EXPECT_EQ(engine.log.CountAtLeast(LogLevel::Error), 2u);
    EXPECT_TRUE(engine.log.Contains("boom"));
}

} // namespace
