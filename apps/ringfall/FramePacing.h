// How fast the window draws: the swap interval asked of the display and the frame limiter that keeps the
// game at its target rate where the display does not wait for its vertical blank, or waits faster.
#pragma once

#include <algorithm>

namespace desktop {

// The most the window draws in a second, whatever the game asks for.
constexpr int MAXIMUM_FRAME_RATE = 60;

// Frames per second for the engine's target frame rate (-1 or 0: the platform's own, 60). A game asking for
// more than the window draws gets the window's rate; one asking for less gets what it asks.
inline int FrameRate(int targetFrameRate) {
    return targetFrameRate > 0 ? std::min(targetFrameRate, MAXIMUM_FRAME_RATE) : MAXIMUM_FRAME_RATE;
}

// The swap interval for the engine's frames per vertical sync. The game's 0 means "pace by the target rate
// instead"; on the desktop that would tear, and the limiter paces anyway, so the window keeps one.
inline int SwapInterval(int vSyncCount) {
    return std::clamp(vSyncCount, 1, 4);
}

// Whether waiting for the vertical blank alone holds the window to `frameRate`: the swap interval was
// accepted and the display refreshes no faster than that (a rate of 0 is unknown: an offscreen driver).
inline bool DisplayPaces(bool swapIntervalSet, int refreshRate, int frameRate) {
    return swapIntervalSet && refreshRate > 0 && refreshRate <= frameRate + 1;
}

// Sleeps to fixed deadlines one period apart, so that the rate holds on average while single frames jitter.
// A frame late by less than a period is caught up on the next one; one later than that (a stall, a trip to
// the background) starts the schedule afresh instead of racing through the missed frames.
//
// Where the display paces the frames, the limiter keeps out of the way: its own deadlines would drift
// against a display a hair faster than the target and make it miss a blank now and then. A driver that
// accepts the swap interval and then does not wait shows itself by frames coming far too fast; from then on
// the limiter paces.
class FrameLimiter {
public:
    static constexpr int FAST_FRAMES_BEFORE_DISTRUST = 10;

    // Called when a frame has been presented, with the time it started and the time now, in seconds on one
    // steady clock; returns how long to sleep before the next frame starts (0: start it at once).
    double SleepAfterFrame(double frameStart, double now, double period, bool displayPaces) {
        const bool fast = hasPrevious && frameStart - previousStart < 0.75 * period;
        fastFrames = fast ? fastFrames + 1 : 0;
        if (fastFrames >= FAST_FRAMES_BEFORE_DISTRUST) {
            displayDistrusted = true;
        }
        previousStart = frameStart;
        hasPrevious = true;
        if (!(period > 0) || (displayPaces && !displayDistrusted)) {
            started = false;
            return 0;
        }
        double deadline = started ? nextStart + period : frameStart + period;
        if (now - deadline >= period || deadline - now > period) {
            // Too far behind to catch up, or the clock or the period jumped: go again from this frame.
            deadline = std::max(now, frameStart + period);
        }
        started = true;
        nextStart = deadline;
        return std::max(0.0, deadline - now);
    }

    // The next frame starts a new schedule (after the window was away).
    void Reset() {
        started = false;
        hasPrevious = false;
        fastFrames = 0;
    }

    // True once the display claimed to pace the frames and did not.
    bool DisplayDistrusted() const { return displayDistrusted; }

private:
    double nextStart = 0;
    double previousStart = 0;
    int fastFrames = 0;
    bool started = false;
    bool hasPrevious = false;
    bool displayDistrusted = false;
};

} // namespace desktop
