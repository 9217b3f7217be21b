// Short vibrations of a chosen length on the Android vibrator, and cancelling a running one. On every other
// platform both calls do nothing and never reach the Android bridge.
#pragma once

#include <cstdint>

#include "platform/android/AndroidBridge.h"

namespace ringfall {

class Vibration {
public:
    // On Android the first call looks up the player class, its activity and the vibrator service through the
    // current bridge and keeps them for the life of the engine. Bridge failures propagate to the caller;
    // a failed lookup is tried again by the next call. Throws std::logic_error on Android with no bridge set.
    static void Vibrate(std::int64_t milliseconds);
    static void Cancel();

    // Forgets the Android-side objects, so that the next call looks them up again through the current
    // bridge: for a bridge that was replaced.
    static void Reset();

private:
    // The bridge to use, with the Android-side objects set up; nullptr off Android.
    static platform::AndroidBridge* Ready();

    // The Android-side objects, kept by the current engine.
    struct State;
    static State& Current();
};

} // namespace ringfall
