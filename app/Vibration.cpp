/*
 * Turns vibration requests into calls on the Android bridge, gated by the platform and, for
 * starting one, by the stored setting. Vibrate and Cancel both go through Ready, which fills the
 * State held in the current engine's services and hands back the bridge its objects came from. A
 * bridge replaced later goes unnoticed until Reset empties that State.
 */
#include "app/Vibration.h"

#include <stdexcept>

#include "app/GameSettingsPrefs.h"
#include "engine/Engine.h"
#include "platform/Device.h"

namespace ringfall {

namespace {
constexpr const char* SETTING = "vibration";
}

struct Vibration::State final : engine::EngineAttachment {
    platform::AndroidBridge* bridge = nullptr;
    platform::AndroidObject playerClass = nullptr;
    platform::AndroidObject currentActivity = nullptr;
    platform::AndroidObject vibrator = nullptr;
};

Vibration::State& Vibration::Current() {
    return engine::Engine::Current().services.Get<State>();
}

void Vibration::Vibrate(std::int64_t milliseconds) {
    // Off Android there is nothing to switch off, and nothing to read the setting from may be set up.
    if (!platform::Device::IsRunningOn(platform::Platform::Android) || !Enabled()) {
        return;
    }
    if (platform::AndroidBridge* b = Ready()) {
        b->CallVibrate(Current().vibrator, milliseconds);
    }
}

void Vibration::Cancel() {
    // The setting is not checked here: SetEnabled(false) has already stored false when it calls
    // this, so a check would leave the vibration running.
    if (platform::AndroidBridge* b = Ready()) {
        b->CallCancel(Current().vibrator);
    }
}

bool Vibration::Enabled() {
    return GameSettingsPrefs::Get<bool>(SETTING);
}

void Vibration::SetEnabled(bool enabled) {
    // Stored before Cancel, which can throw from the lookup in Ready; the new setting is kept even
    // then.
    GameSettingsPrefs::Set(SETTING, enabled);
    if (!enabled) {
        Cancel();
    }
}

void Vibration::Reset() {
    Current() = State();
}

platform::AndroidBridge* Vibration::Ready() {
    if (!platform::Device::IsRunningOn(platform::Platform::Android)) {
        return nullptr;
    }
    State& state = Current();
    // A non-null vibrator marks the whole State as filled, so the bridge is returned without
    // another lookup.
    if (state.vibrator != nullptr) {
        return state.bridge;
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
    state.bridge = current;
    state.playerClass = foundClass;
    state.currentActivity = foundActivity;
    state.vibrator = foundVibrator;
    return state.bridge;
}

} // namespace ringfall
