// The settings group through the real scenes and a finger on the screen: the sound and music switches silence
// what plays in the very frame of the tap, the vibration switch stops the ring and death buzzes, each switch
// shows its state, and the screenshot says with a toast whether the picture was written.
#include <filesystem>
#include <memory>
#include <vector>

#include "../platform/TempFolder.h"
#include "PlayFixture.h"
#include "app/AudioController.h"
#include "app/Vibration.h"
#include "engine/AudioSource.h"
#include "engine/audio/AudioListener.h"
#include "engine/ui/RectTransform.h"
#include "platform/android/AndroidBridge.h"
#include "scenes/GameStateSnapshot.h"

namespace scenario {
namespace {

using ringfall::AudioController;

const std::string N = "00000000";
const std::string X = "11111111";

// What a listener hears of a source: nothing when muted or stopped, else its volume times the listener's.
float Heard(const engine::AudioSource& source) {
    if (source.mute || !source.IsPlaying()) {
        return 0.0f;
    }
    return engine::AudioListener::Volume() * source.volume;
}

// Counts the vibrator calls of the Android bridge.
class CountingBridge final : public platform::AndroidBridge {
public:
    platform::AndroidObject FindPlayerClass() override { return Handle(); }
    platform::AndroidObject GetCurrentActivity(platform::AndroidObject) override { return Handle(); }
    platform::AndroidObject GetSystemService(platform::AndroidObject, std::string_view) override {
        return Handle();
    }
    void CallVibrate(platform::AndroidObject, std::int64_t) override { ++vibrations; }
    void CallCancel(platform::AndroidObject) override {}

    int vibrations = 0;

private:
    platform::AndroidObject Handle() { return reinterpret_cast<platform::AndroidObject>(&token); }
    char token = 0;
};

// Reads back a grey picture of any size.
class GreyScreen final : public engine::FrameOutput {
public:
    bool ReadScreen(engine::Engine&, int, int, int w, int h, std::vector<std::uint8_t>& rgb) override {
        rgb.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3, 128);
        return true;
    }
};

class SettingsGroupTest : public PlayTest {
protected:
    SettingsGroupTest() { hum.samples = std::make_shared<const std::vector<short>>(44100 * 30, short{1000}); }
    ~SettingsGroupTest() override { platform::AndroidBridge::SetCurrent(nullptr); }

    std::string TextOf(const std::string& object) const {
        return ringfall::TakeSnapshot(engine).Text(object);
    }

    // The Settings button, then the 0.1 s its group takes to open.
    void OpenSettings() {
        TapOnScreen("SettingsButton");
        Frames(8);
    }
    // A finger's press and release on the middle of the widget, each applied at the start of a frame; the
    // button clicks during the second, the last frame this runs.
    void TapOnScreen(const std::string& name) {
        engine::SceneObject* object = engine.Find(name);
        ASSERT_NE(object, nullptr) << name << " is not on screen";
        engine::Rect rect;
        ASSERT_TRUE(object->GetComponent<engine::RectTransform>()->ScreenRect(rect)) << name;
        engine.pointer.QueueDown(rect.Center());
        frames.Step();
        engine.pointer.QueueUp(rect.Center());
        frames.Step();
    }

    engine::AudioClip hum{"hum", 44100, 1, nullptr};
};

// Off, the sources that play now are silent by the end of the frame of the tap, and the ones played later
// start silent; the other kind plays on. On again, both come back.
TEST_F(SettingsGroupTest, TheSoundAndMusicSwitchesSilenceWhatPlaysInTheFrameOfTheTap) {
    Play({N, N, N});
    OpenSettings();
    AudioController::PlaySound(&hum, AudioController::AudioType::Sound, 1, 1);
    const engine::AudioSource& sound = *AudioController::instance->ActiveSounds().back();
    AudioController::PlayMusic(&hum, 1);
    const engine::AudioSource& music = *AudioController::instance->ActiveMusic().back();
    ASSERT_NE(&sound, &music);
    EXPECT_EQ(TextOf("SoundSwitchState"), "On");

    TapOnScreen("SoundSwitch");
    EXPECT_EQ(Heard(sound), 0.0f);
    EXPECT_EQ(Heard(music), 1.0f);
    EXPECT_EQ(engine::AudioListener::Volume(), 1.0f); // the listener stays the shop's and the adverts'
    EXPECT_EQ(TextOf("SoundSwitchState"), "Off");
    EXPECT_EQ(prefs.GetString("settings_sound"), "0");

    TapOnScreen("MusicSwitch");
    EXPECT_EQ(Heard(music), 0.0f);
    EXPECT_EQ(TextOf("MusicSwitchState"), "Off");
    EXPECT_EQ(prefs.GetString("settings_music"), "0");
    AudioController::PlaySound(&hum, AudioController::AudioType::Sound, 1, 1);
    EXPECT_EQ(Heard(*AudioController::instance->ActiveSounds().back()), 0.0f);

    TapOnScreen("SoundSwitch");
    TapOnScreen("MusicSwitch");
    EXPECT_EQ(Heard(sound), 1.0f);
    EXPECT_EQ(Heard(music), 1.0f);
    EXPECT_EQ(TextOf("SoundSwitchState"), "On");
    EXPECT_EQ(TextOf("MusicSwitchState"), "On");
}

// On Android each smashed ring buzzes and a death shakes the device; switched off, neither happens.
class VibrationSwitchTest : public SettingsGroupTest, public ::testing::WithParamInterface<bool> {
protected:
    VibrationSwitchTest() {
        ringfall::Vibration::Reset();
        platform::AndroidBridge::SetCurrent(&bridge);
        device.platform = platform::Platform::Android;
    }
    ~VibrationSwitchTest() override { ringfall::Vibration::Reset(); }

    CountingBridge bridge;
};

TEST_P(VibrationSwitchTest, TheSwitchStopsTheRingAndDeathBuzzes) {
    const bool switchedOff = GetParam();
    Play({N, N, X, N});
    if (switchedOff) {
        OpenSettings();
        TapOnScreen("VibrationSwitch");
        EXPECT_EQ(TextOf("VibrationSwitchState"), "Off");
        EXPECT_EQ(prefs.GetString("settings_vibration"), "False");
    }
    Press();
    Through(12);
    ASSERT_FALSE(Ball()->isEnabled) << "the ball breaks on the third ring";
    EXPECT_EQ(bridge.vibrations, switchedOff ? 0 : 2);
    EXPECT_EQ(device.VibrationCount(), switchedOff ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(OnAndOff, VibrationSwitchTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "SwitchedOff" : "On"; });

// The screenshot button's toast: said once the file is written, and a plain failure when it cannot be.
struct ScreenshotCase {
    const char* name;
    bool readable;
    bool cacheBlocked; // a file stands where the cache folder should be made
    const char* toast;
};

class ScreenshotToastTest : public SettingsGroupTest, public ::testing::WithParamInterface<ScreenshotCase> {
protected:
    ScreenshotToastTest() {
        platform::testing::WriteFileBytes(folder / "file", "a file where the cache folder should be");
        platform::Device::SetCurrent(&here);
    }
    ~ScreenshotToastTest() override {
        engine.output = nullptr;
        platform::Device::SetCurrent(&device);
    }
    std::string Picture() const { return here.TemporaryCacheFolder() + "/brindlemox.png"; }

    platform::testing::TempFolder folder;
    platform::FakeDevice here{platform::Platform::Headless, folder / "data",
                              GetParam().cacheBlocked ? folder / "file/cache" : folder / "cache"};
    GreyScreen grey;
};

TEST_P(ScreenshotToastTest, TheToastSaysWhetherThePictureWasWritten) {
    const ScreenshotCase& c = GetParam();
    engine.output = c.readable ? &grey : nullptr;
    Play({N, N});
    OpenSettings();
    TapOnScreen("ShareButton"); // the picture is read at the end of this frame, and the toast follows
    EXPECT_EQ(TextOf("ToastText"), c.toast);
    EXPECT_EQ(std::filesystem::exists(Picture()), c.readable && !c.cacheBlocked);
    Frames(4 * 60);
    EXPECT_EQ(TextOf("ToastText"), "") << "the toast goes after its two seconds";
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, ScreenshotToastTest,
    ::testing::Values(ScreenshotCase{"Written", true, false, "Screenshot saved"},
                      ScreenshotCase{"ScreenUnreadable", false, false, "Screenshot not saved"},
                      ScreenshotCase{"CacheFolderBlocked", true, true, "Screenshot not saved"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace scenario
