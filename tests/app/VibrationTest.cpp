/*
 * Checks ringfall::Vibration against a fake Android bridge that turns its calls into lines of
 * text, so a test can compare whole call sequences, order included. The fixture registers a memory
 * store, a fake device and the bridge as the current ones before a test body runs. The test then
 * calls Vibration's static functions and reads the effect from bridge.calls or from the store.
 * Some tests change the surroundings midway, by switching the device's platform, setting the
 * bridge or device to null, or making a service lookup fail.
 */
#include "app/Vibration.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/GameSettingsPrefs.h"
#include "engine/Engine.h"
#include "platform/FakeDevice.h"
#include "platform/MemoryPreferenceStore.h"
#include "platform/Preferences.h"
#include "platform/android/AndroidBridge.h"

using platform::AndroidObject;
using ringfall::Vibration;

namespace {

// Records every call as text; the handles it gives out are the addresses of its own tokens.
class RecordingBridge final : public platform::AndroidBridge {
public:
    AndroidObject FindPlayerClass() override {
        calls.push_back("FindPlayerClass");
        return Handle(playerClassToken);
    }
    AndroidObject GetCurrentActivity(AndroidObject playerClass) override {
        calls.push_back("GetCurrentActivity " + Name(playerClass));
        return Handle(activityToken);
    }
    AndroidObject GetSystemService(AndroidObject activity, std::string_view name) override {
        calls.push_back("GetSystemService " + Name(activity) + " " + std::string(name));
        // The call is already logged at this point, so a lookup that throws still appears in
        // calls. The counter drops before the throw: with 1, the next lookup fails and the one
        // after it succeeds.
        if (failServiceLookups > 0) {
            --failServiceLookups;
            throw std::runtime_error("no service");
        }
        return Handle(vibratorToken);
    }
    void CallVibrate(AndroidObject vibrator, std::int64_t milliseconds) override {
        calls.push_back("vibrate " + Name(vibrator) + " " + std::to_string(milliseconds));
    }
    void CallCancel(AndroidObject vibrator) override { calls.push_back("cancel " + Name(vibrator)); }

    std::vector<std::string> calls;
    int failServiceLookups = 0;

private:
    static AndroidObject Handle(char& token) { return reinterpret_cast<AndroidObject>(&token); }
    // A handle this object never gave out becomes "unknown", so a mixed-up argument shows as a
    // text mismatch in the expected calls.
    std::string Name(AndroidObject handle) {
        if (handle == Handle(playerClassToken)) {
            return "class";
        }
        if (handle == Handle(activityToken)) {
            return "activity";
        }
        return handle == Handle(vibratorToken) ? "vibrator" : "unknown";
    }

    char playerClassToken = 0;
    char activityToken = 0;
    char vibratorToken = 0;
};

class VibrationTest : public ::testing::Test {
protected:
    // The body runs after all members are constructed, so the engine already exists when the three
    // pointers are registered.
    VibrationTest() {
        platform::Preferences::SetCurrent(&prefs);
        platform::Device::SetCurrent(&device);
        platform::AndroidBridge::SetCurrent(&bridge);
    }

    // Members are destroyed in reverse order, so the store, device and bridge declared before the
    // engine outlive it.
    platform::MemoryPreferenceStore prefs;
    platform::FakeDevice device{platform::Platform::Android, "/nonexistent/data", "/nonexistent/cache"};
    RecordingBridge bridge;
    // Holds the device, the bridge and what vibration keeps of it.
    engine::Engine engine;
};

using Calls = std::vector<std::string>;

TEST_F(VibrationTest, FirstUseLooksUpTheVibratorOnceAndEachRingCancelsThenVibrates) {
    for (int ring = 0; ring < 3; ++ring) {
        Vibration::Cancel();
        Vibration::Vibrate(20);
    }
    EXPECT_EQ(bridge.calls,
              (Calls{"FindPlayerClass", "GetCurrentActivity class", "GetSystemService activity vibrator",
                     "cancel vibrator", "vibrate vibrator 20", "cancel vibrator", "vibrate vibrator 20",
                     "cancel vibrator", "vibrate vibrator 20"}));
}

TEST_F(VibrationTest, LengthPassesAsA64BitValue) {
    // 5,000,000,000 does not fit in 32 bits; cut down to them it would arrive as 705,032,704. The
    // first three of the five calls are the lookup, so the lengths stand at indexes 3 and 4.
    Vibration::Vibrate(5'000'000'000);
    Vibration::Vibrate(-1);
    ASSERT_EQ(bridge.calls.size(), 5u);
    EXPECT_EQ(bridge.calls[3], "vibrate vibrator 5000000000");
    EXPECT_EQ(bridge.calls[4], "vibrate vibrator -1");
}

TEST_F(VibrationTest, OtherPlatformsNeverTouchTheBridge) {
    for (platform::Platform other :
         {platform::Platform::LinuxDesktop, platform::Platform::Web, platform::Platform::Headless}) {
        SCOPED_TRACE(platform::PlatformName(other));
        device.platform = other;
        Vibration::Cancel();
        Vibration::Vibrate(20);
        // Not even a missing bridge matters there.
        platform::AndroidBridge::SetCurrent(nullptr);
        // With no bridge set, reaching for it would throw, as the last test shows for Android. The
        // bridge is put back afterwards so that the next platform's calls would be recorded again.
        Vibration::Vibrate(20);
        platform::AndroidBridge::SetCurrent(&bridge);
    }
    platform::Device::SetCurrent(nullptr);
    Vibration::Vibrate(20);
    EXPECT_TRUE(bridge.calls.empty());
}

TEST_F(VibrationTest, FailedLookupPropagatesAndTheNextCallTriesAgain) {
    bridge.failServiceLookups = 1;
    EXPECT_THROW(Vibration::Vibrate(20), std::runtime_error);
    // The whole chain restarts at FindPlayerClass, so nothing from the failed attempt is reused.
    // The vibration that threw is not made up for: one "vibrate" is expected, not two.
    Vibration::Vibrate(20);
    EXPECT_EQ(bridge.calls,
              (Calls{"FindPlayerClass", "GetCurrentActivity class", "GetSystemService activity vibrator",
                     "FindPlayerClass", "GetCurrentActivity class", "GetSystemService activity vibrator",
                     "vibrate vibrator 20"}));
}

// The player's switch: off, nothing vibrates (a running vibration is stopped as it goes off); on again, and
// vibrations come back. The choice is stored for the next launch.
TEST_F(VibrationTest, TheSettingSwitchesVibrationOffAndOnAndIsStored) {
    EXPECT_TRUE(Vibration::Enabled()); // on unless switched off
    Vibration::Vibrate(20);
    // Drops the lookup and the first vibration, so the lists below hold just what the switch and
    // later calls add.
    bridge.calls.clear();

    Vibration::SetEnabled(false);
    Vibration::Vibrate(20);
    Vibration::Vibrate(20);
    // The one cancel comes from SetEnabled(false); the two Vibrate calls after it add nothing.
    EXPECT_EQ(bridge.calls, (Calls{"cancel vibrator"}));
    EXPECT_EQ(prefs.GetString("settings_vibration"), "False");

    ringfall::GameSettingsPrefs::Reset(); // a new launch reads it back
    EXPECT_FALSE(Vibration::Enabled());
    Vibration::SetEnabled(true);
    Vibration::Vibrate(20);
    // The log was not cleared again, so the earlier cancel still leads. Switching on adds no
    // bridge call, and the Reset causes no new lookup.
    EXPECT_EQ(bridge.calls, (Calls{"cancel vibrator", "vibrate vibrator 20"}));
    EXPECT_EQ(prefs.GetString("settings_vibration"), "True");
}

TEST_F(VibrationTest, AndroidWithoutABridgeIsAWiringError) {
    platform::AndroidBridge::SetCurrent(nullptr);
    EXPECT_THROW(Vibration::Cancel(), std::logic_error);
}

} // namespace
