/*
 * Answers time queries from the current engine's TimeState, and supplies the wall clock and
 * calendar behind real runs. Times are held as doubles and narrowed to float only on the way out;
 * apart from SetTimeScale, the static calls just read.
 */
#include "engine/Time.h"

#include <ctime>
#include <stdexcept>

#include "engine/Engine.h"

namespace engine {

std::chrono::year_month_day LocalDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The C calendar counts years from 1900 and months from 0: March 2024 arrives as 124 and 2.
    return std::chrono::year{local.tm_year + 1900} /
           std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)} /
           std::chrono::day{static_cast<unsigned>(local.tm_mday)};
}

// Starting last at start makes the first frame's delta count from construction.
RealClock::RealClock() : start(std::chrono::steady_clock::now()), last(start) {}

double RealClock::NextFrameDelta() {
    auto now = std::chrono::steady_clock::now();
    double d = std::chrono::duration<double>(now - last).count();
    // The same reading ends this step and begins the next, so no time is lost between calls.
    last = now;
    return d;
}

double RealClock::RealTime() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

static const TimeState& State() {
    return Engine::Current().time;
}

float Time::DeltaTime() {
    const auto& t = State();
    return static_cast<float>(t.inFixedStep ? t.fixedDelta : t.delta);
}
float Time::UnscaledDeltaTime() {
    const auto& t = State();
    // Inside a fixed step this equals DeltaTime; the time scale makes no difference there.
    return static_cast<float>(t.inFixedStep ? t.fixedDelta : t.unscaledDelta);
}
float Time::ScaledTime() {
    return static_cast<float>(State().scaledTime);
}
double Time::ScaledTimeAsDouble() {
    return State().scaledTime;
}
float Time::UnscaledTime() {
    return static_cast<float>(State().unscaledTime);
}
float Time::RealtimeSinceStartup() {
    return static_cast<float>(State().realTime);
}
float Time::TimeScale() {
    return static_cast<float>(State().timeScale);
}
void Time::SetTimeScale(float scale) {
    // Written as a negation so that NaN is refused too.
    if (!(scale >= 0.0f)) {
        throw std::invalid_argument("time scale must be zero or positive");
    }
    Engine::Current().time.timeScale = scale;
}
float Time::FixedDeltaTime() {
    return static_cast<float>(State().fixedDelta);
}
std::int64_t Time::FrameCount() {
    return State().frameCount;
}
std::chrono::year_month_day Time::Today() {
    return Engine::Current().GetClock().Today();
}

} // namespace engine
