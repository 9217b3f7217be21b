// Frames for a test's engine, run through the frame step every front door runs (host::FrameLoop), so that a
// test sees the frames a door would run. A frame that ends the loop by an exception fails the test with what
// the step logged.
#pragma once

#include <gtest/gtest.h>

#include "apps/host/FrameLoop.h"

namespace testsupport {

class FrameSteps {
public:
    explicit FrameSteps(engine::Engine& engine) : loop(engine) {}

    // One frame, unless the engine was asked to quit.
    void Step() { Check(loop.Step()); }
    // Up to `count` frames, fewer when the engine is asked to quit.
    void Run(int count) {
        for (int i = 0; i < count; ++i) {
            if (!loop.Step()) {
                Check(false);
                return;
            }
        }
    }

    host::FrameLoop& Loop() { return loop; }

private:
    void Check(bool ran) {
        if (!ran && loop.Failed()) {
            ADD_FAILURE() << "a frame ended the loop: " << loop.Failure();
        }
    }

    host::FrameLoop loop;
};

} // namespace testsupport
