// Frame time: scaled and unscaled steps, the time scale, the fixed step, and the clock that drives them.
#pragma once

#include <chrono>
#include <cstdint>

namespace engine {

// The date of a clock that keeps no calendar of its own.
inline constexpr std::chrono::year_month_day DEFAULT_CLOCK_DATE{std::chrono::year{2000}, std::chrono::January,
                                                                std::chrono::day{1}};

// Source of frame steps. The real clock measures wall time; the fixed clock makes every frame the same length
// so that a run with the same input and seed repeats exactly.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since the previous call (the first call: since construction). Unclamped.
    virtual double NextFrameDelta() = 0;
    // Seconds since construction.
    virtual double RealTime() const = 0;
    // Today's date on the calendar the game goes by: what day-based rewards read.
    virtual std::chrono::year_month_day Today() const { return DEFAULT_CLOCK_DATE; }
};

// The local date of the system's calendar now.
std::chrono::year_month_day LocalDate();

class RealClock final : public Clock {
public:
    RealClock();
    double NextFrameDelta() override;
    double RealTime() const override;
    // The system's local date, read at each call: a session over midnight sees the next day.
    std::chrono::year_month_day Today() const override { return LocalDate(); }

private:
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point last;
};

// Its date stays as set: a run on it sees the same day however long it lasts and whenever it runs.
class FixedClock final : public Clock {
public:
    explicit FixedClock(double stepSeconds = 1.0 / 60.0,
                        std::chrono::year_month_day date = DEFAULT_CLOCK_DATE)
        : step(stepSeconds), date(date) {}
    double NextFrameDelta() override {
        ++frames;
        return step;
    }
    double RealTime() const override { return static_cast<double>(frames) * step; }
    double Step() const { return step; }
    std::chrono::year_month_day Today() const override { return date; }
    void SetToday(std::chrono::year_month_day today) { date = today; }

private:
    double step;
    std::chrono::year_month_day date;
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
    // Today's date as the engine's clock gives it.
    static std::chrono::year_month_day Today();
};

} // namespace engine
