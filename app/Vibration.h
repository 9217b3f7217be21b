// Short vibrations of a chosen length on the Android vibrator, and cancelling a running one; the player's
// "vibration" setting switches them off. On every other platform both calls do nothing and never reach the
// Android bridge.
#pragma once

#include <cstdint>

#include "platform/android/AndroidBridge.h"

namespace ringfall {

class Vibration {
public:
    // On Android the first call looks up the player class, its activity and the vibrator service through the
    // current bridge and keeps them for the life of the engine. Bridge failures propagate to the caller;
    // a failed lookup is tried again by the next call. Throws std::logic_error on Android with no bridge set.
    // Vibrate does nothing while the setting is off.
    static void Vibrate(std::int64_t milliseconds);
    static void Cancel();

    // The "vibration" setting: whether the game may vibrate at all (the device's own vibrations too).
    static bool Enabled();
    // Stores the setting; switching it off also stops a vibration that is running.
    static void SetEnabled(bool enabled);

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
