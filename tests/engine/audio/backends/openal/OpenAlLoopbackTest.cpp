#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "app/AudioController.h"
#include "app/GameSettingsPrefs.h"
#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/ClipFile.h"
#include "engine/audio/backends/openal/OpenAlAudioBackend.h"
#include "framework/Tween.h"
#include "platform/MemoryPreferenceStore.h"
#include "platform/Preferences.h"
#include "tests/engine/audio/AudioTestClips.h"

namespace {

using engine::AudioSource;

constexpr int RATE = 44100;
// The first samples of a new sound ramp in; measurements start after them.
constexpr double SETTLE = 0.05;

// The engine on the fixed clock playing through a loopback device. A 441 Hz sine at half of full scale,
// one second long, loops without a seam: a whole number of periods.
class OpenAlLoopbackTest : public ::testing::Test {
protected:
    OpenAlLoopbackTest() : engine(std::make_unique<engine::FixedClock>(1.0 / 60.0)) {
        engine.log.echo = false;
        auto loopback = engine::OpenAlAudioBackend::OpenLoopback(RATE);
        backend = loopback.get();
        output = std::make_unique<engine::AudioOutput>(engine, std::move(loopback));
    }

    // Interleaved stereo.
    std::vector<float> Render(double seconds) {
        std::vector<float> mix(static_cast<std::size_t>(seconds * RATE) * 2);
        backend->Render(mix);
        return mix;
    }
    // What comes out once the sound has settled.
    std::vector<float> Settled(double seconds = 0.5) {
        Render(SETTLE);
        return Render(seconds);
    }

    static double Rms(const std::vector<float>& mix) {
        double sum = 0.0;
        for (float s : mix) {
            sum += static_cast<double>(s) * s;
        }
        return std::sqrt(sum / static_cast<double>(mix.size()));
    }

    // From the first to the last rising zero crossing of the left channel, placed between samples.
    static double Frequency(const std::vector<float>& mix) {
        double first = -1.0;
        double last = -1.0;
        int crossings = 0;
        for (std::size_t i = 2; i < mix.size(); i += 2) {
            const double a = mix[i - 2];
            const double b = mix[i];
            if (a < 0.0 && b >= 0.0) {
                const double at = static_cast<double>(i / 2 - 1) + a / (a - b);
                if (first < 0.0) {
                    first = at;
                }
                last = at;
                ++crossings;
            }
        }
        return crossings > 1 ? (crossings - 1) * RATE / (last - first) : 0.0;
    }

    AudioSource& Start(float volume, float pitch = 1.0f) {
        AudioSource& s = engine.CreateObject("speaker").AddComponent<AudioSource>();
        s.clip = &sine;
        s.loop = true;
        s.volume = volume;
        s.pitch = pitch;
        s.Play();
        engine.Frame();
        return s;
    }
    void Remove(AudioSource& s) {
        engine.Destroy(s.Object());
        engine.Frame();
    }
    // The settled level of the sine at that volume and pitch, alone.
    double Level(float volume, float pitch = 1.0f) {
        AudioSource& s = Start(volume, pitch);
        const double level = Rms(Settled());
        Remove(s);
        return level;
    }

    engine::Engine engine;
    engine::OpenAlAudioBackend* backend = nullptr;
    std::unique_ptr<engine::AudioOutput> output;
    engine::AudioClip sine = enginetest::SineClip(441.0, 1.0, 0.5, RATE);
};

TEST_F(OpenAlLoopbackTest, TheSourceVolumeScalesTheLevelAndMuteSilencesIt) {
    const double full = Level(1.0f);
    ASSERT_GT(full, 0.1);
    EXPECT_NEAR(Level(0.4f) / full, 0.4, 0.004);
    EXPECT_NEAR(Level(2.0f) / full, 1.0, 0.01); // volumes stop at 1

    AudioSource& muted = Start(1.0f);
    muted.mute = true;
    engine.Frame();
    EXPECT_LT(Rms(Settled()), 1e-4);
}

// A clip read from a compressed file is decoded when the device first needs it; one whose audio cannot be
// decoded plays as silence for its length.
TEST_F(OpenAlLoopbackTest, ACompressedClipIsDecodedAtItsFirstPlayAndAnUndecodableOneIsSilent) {
    struct Undecodable final : engine::AudioClipDecoder {
        std::shared_ptr<const std::vector<short>> Samples() override { return nullptr; }
    };
    const engine::AudioClip win = engine::LoadAudioClip(std::string(RINGFALL_SOUNDS_DIR) + "/win.ogg");
    engine::AudioClip broken;
    broken.encodedFrames = RATE;
    broken.decoder = std::make_shared<Undecodable>();
    struct Case {
        const engine::AudioClip* clip;
        bool heard;
    };
    for (const Case c : {Case{&win, true}, Case{&broken, false}, Case{&win, true}}) {
        AudioSource& s = Start(1.0f);
        s.clip = c.clip;
        s.loop = false;
        s.Play();
        engine.Frame();
        const double level = Rms(Render(0.3));
        if (c.heard) {
            EXPECT_GT(level, 0.05);
        } else {
            EXPECT_LT(level, 1e-4);
        }
        Remove(s);
    }
}

TEST_F(OpenAlLoopbackTest, TheListenerVolumeScalesEverything) {
    const double full = Level(1.0f);
    engine::AudioListener::SetVolume(0.5f);
    EXPECT_NEAR(Level(1.0f) / full, 0.5, 0.005);
    engine::AudioListener::SetVolume(0.0f);
    EXPECT_LT(Level(1.0f), 1e-4);
}

TEST_F(OpenAlLoopbackTest, PitchShiftsTheFrequency) {
    AudioSource& s = Start(1.0f);
    const double normal = Frequency(Settled(1.0));
    EXPECT_NEAR(normal, 441.0, 0.5);
    s.pitch = 1.5f;
    engine.Frame();
    EXPECT_NEAR(Frequency(Settled(1.0)) / normal, 1.5, 0.002);
}

TEST_F(OpenAlLoopbackTest, ASoundEndsPausesAndGoesSilentWithItsObject) {
    engine::AudioClip blip = enginetest::SineClip(441.0, 0.2, 0.5, RATE);
    AudioSource& s = Start(1.0f);
    s.clip = &blip;
    s.loop = false;
    s.Play();
    engine.Frame();
    EXPECT_GT(Rms(Render(0.1)), 0.1);
    Render(0.2);
    engine.Frame();
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_LT(Rms(Render(0.1)), 1e-4);

    s.clip = &sine;
    s.loop = true;
    s.Play();
    engine.Frame();
    EXPECT_GT(Rms(Settled(0.1)), 0.1);
    s.Pause();
    engine.Frame();
    EXPECT_LT(Rms(Settled(0.1)), 1e-4);
    s.UnPause();
    engine.Frame();
    EXPECT_GT(Rms(Settled(0.1)), 0.1);

    engine.SetApplicationPaused(true);
    EXPECT_LT(Rms(Settled(0.1)), 1e-4);
    engine.SetApplicationPaused(false);
    engine.Frame();
    EXPECT_GT(Rms(Settled(0.1)), 0.1);

    Remove(s);
    EXPECT_LT(Rms(Settled(0.1)), 1e-4);
}

// The controller's stored volume and factor reach the mix: 0.5 of a stored 0.8 is heard at 0.4.
TEST_F(OpenAlLoopbackTest, AControllerSoundAndMusicPlayAtTheStoredVolumeTimesTheFactor) {
    platform::MemoryPreferenceStore store;
    platform::Preferences::SetCurrent(&store);
    ringfall::Tween::Init();
    ringfall::GameSettingsPrefs::Set("sound", 0.8f);
    ringfall::GameSettingsPrefs::Set("music", 0.8f);
    engine.CreateObject("AudioController").AddComponent<ringfall::AudioController>();

    const double full = Level(1.0f);
    using Type = ringfall::AudioController::AudioType;
    ringfall::AudioController::PlaySound(&sine, Type::Sound, 0.5f, 1.0f);
    engine.Frame();
    EXPECT_NEAR(Rms(Settled()) / full, 0.4, 0.004);
    ringfall::AudioController::ReleaseSounds();

    ringfall::AudioController::PlayMusic(&sine, 0.5f);
    engine.Frame();
    EXPECT_NEAR(Rms(Settled()) / full, 0.4, 0.004);
    engine.Shutdown(); // while the store is still there
}

} // namespace
