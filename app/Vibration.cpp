#include "app/Vibration.h"

#include <stdexcept>

#include "app/GameSettingsPrefs.h"
#include "platform/Device.h"

namespace ringfall {

namespace {
constexpr const char* SETTING = "vibration";
}

void Vibration::Vibrate(std::int64_t milliseconds) {
    // Off Android there is nothing to switch off, and nothing to read the setting from may be set up.
    if (!platform::Device::IsRunningOn(platform::Platform::Android) || !Enabled()) {
        return;
    }
    if (platform::AndroidBridge* b = Ready()) {
        b->CallVibrate(vibrator, milliseconds);
    }
}

void Vibration::Cancel() {
    if (platform::AndroidBridge* b = Ready()) {
        b->CallCancel(vibrator);
    }
}

bool Vibration::Enabled() {
    return GameSettingsPrefs::Get<bool>(SETTING);
}

void Vibration::SetEnabled(bool enabled) {
    GameSettingsPrefs::Set(SETTING, enabled);
    if (!enabled) {
        Cancel();
    }
}

void Vibration::Reset() {
    bridge = nullptr;
    playerClass = nullptr;
    currentActivity = nullptr;
    vibrator = nullptr;
}

platform::AndroidBridge* Vibration::Ready() {
    if (!platform::Device::IsRunningOn(platform::Platform::Android)) {
        return nullptr;
    }
    if (vibrator != nullptr) {
        return bridge;
    }
    platform::AndroidBridge* current = platform::AndroidBridge::Current();
    if (current == nullptr) {
        throw std::logic_error(
            "Vibration: no Android bridge is set; call AndroidBridge::SetCurrent at start-up");
    }
    // All three are kept only once the whole lookup has worked, so a failure leaves nothing half set up.
    platform::AndroidObject foundClass = current->FindPlayerClass();
    platform::AndroidObject foundActivity = current->GetCurrentActivity(foundClass);
    platform::AndroidObject foundVibrator = current->GetSystemService(foundActivity, "vibrator");
    bridge = current;
    playerClass = foundClass;
    currentActivity = foundActivity;
    vibrator = foundVibrator;
    return bridge;
}

} // namespace ringfall
