// A fresh engine on the fixed clock (60 frames per second) with its tween host; a fresh engine has an empty
// tween registry.
#pragma once

#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "framework/Tween.h"
#include "tests/support/FrameSteps.h"

namespace frameworktest {

class TweenTest : public ::testing::Test {
protected:
    static constexpr float STEP = 1.0f / 60.0f;

    TweenTest() : engine(std::make_unique<engine::FixedClock>(1.0 / 60.0)) {
        engine.log.echo = false;
        ringfall::Tween::Init();
    }

    engine::Transform& MakeTransform(const std::string& name = "target") {
        return engine.CreateObject(name).GetTransform();
    }
    // A tween that runs far longer than any test.
    static ringfall::TweenHandle LongTween() {
        return ringfall::Tween::DelayedCall(1000.0f, [] {});
    }

    engine::Engine engine;
    testsupport::FrameSteps frames{engine};
};

} // namespace frameworktest
