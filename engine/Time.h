// Frame time: scaled and unscaled steps, the time scale, the fixed step, and the clock that drives them.
#pragma once

#include <chrono>
#include <cstdint>

namespace engine {

// Source of frame steps. The real clock measures wall time; the fixed clock makes every frame the same length
// so that a run with the same input and seed repeats exactly.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since the previous call (the first call: since construction). Unclamped.
    virtual double NextFrameDelta() = 0;
    // Seconds since construction.
    virtual double RealTime() const = 0;
};

class RealClock final : public Clock {
public:
    RealClock();
    double NextFrameDelta() override;
    double RealTime() const override;

private:
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point last;
};

class FixedClock final : public Clock {
public:
    explicit FixedClock(double stepSeconds = 1.0 / 60.0) : step(stepSeconds) {}
    double NextFrameDelta() override {
        ++frames;
        return step;
    }
    double RealTime() const override { return static_cast<double>(frames) * step; }
    double Step() const { return step; }

private:
    double step;
    std::int64_t frames = 0;
};

// The time values of the running engine. Times are kept in double precision so that waits end on the same
// frame every run; the float accessors are what game code reads.
struct TimeState {
    static constexpr double FIXED_DELTA = 0.02;
    static constexpr double MAXIMUM_DELTA = 0.3333;

    double unscaledDelta = 0;
    double delta = 0;
    double scaledTime = 0;
    double unscaledTime = 0;
    double realTime = 0;
    double timeScale = 1;
    double fixedDelta = FIXED_DELTA;
    double fixedTime = 0;
    std::int64_t fixedStepCount = 0;
    std::int64_t frameCount = 0;
    bool inFixedStep = false;
};

// Static front of the running engine's time.
class Time {
public:
    // The scaled step of this frame; inside a fixed step, the fixed step length.
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float ScaledTime();
    static float UnscaledTime();
    static double ScaledTimeAsDouble();
    static float RealtimeSinceStartup();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static float FixedDeltaTime();
    static std::int64_t FrameCount();
};

} // namespace engine
