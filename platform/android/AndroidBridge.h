// The narrow bridge to the Android-side objects the game uses: the engine's player class, the running
// activity it exposes, and the vibrator system service. Native code reaches Android only through these calls.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/Services.h"

namespace platform {

// Opaque handle of an Android-side object. The bridge that handed it out keeps the object alive for as long
// as the bridge itself lives.
struct AndroidObjectHandle;
using AndroidObject = AndroidObjectHandle*;

class AndroidBridge {
public:
    virtual ~AndroidBridge() = default;

    // The bridge game code reaches; the Android front door sets it at start-up. The caller keeps ownership;
    // nullptr clears it. Handles from a replaced bridge must not be used with the new one.
    static void SetCurrent(AndroidBridge* bridge) {
        Services::ForSetting("AndroidBridge::SetCurrent").androidBridge = bridge;
    }
    static AndroidBridge* Current() {
        const Services* services = Services::Current();
        return services != nullptr ? services->androidBridge : nullptr;
    }

    // Every call throws std::runtime_error when the Android side fails (a missing class, field or method,
    // a Java exception, a null object); nothing is left pending on the Android side then.

    // The engine's Android player class.
    virtual AndroidObject FindPlayerClass() = 0;
    // The activity in the player class's static field "currentActivity".
    virtual AndroidObject GetCurrentActivity(AndroidObject playerClass) = 0;
    // activity.getSystemService(name).
    virtual AndroidObject GetSystemService(AndroidObject activity, std::string_view name) = 0;
    // vibrator.vibrate(milliseconds), the argument a 64-bit Java long.
    virtual void CallVibrate(AndroidObject vibrator, std::int64_t milliseconds) = 0;
    // vibrator.cancel().
    virtual void CallCancel(AndroidObject vibrator) = 0;
};

} // namespace platform
