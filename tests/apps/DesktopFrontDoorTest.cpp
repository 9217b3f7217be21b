// The desktop window: its pacing, its keys, the fade-in of the sound on return, the refusal to run where no
// display is, and --print-startup; the last two run the ringfall program itself.
#include <array>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "ProgramRun.h"
#include "apps/ringfall/DesktopInput.h"
#include "apps/ringfall/DisplayCheck.h"
#include "apps/ringfall/FadingAudioBackend.h"
#include "apps/ringfall/FramePacing.h"
#include "engine/Engine.h"
#include "engine/audio/AudioListener.h"

namespace fs = std::filesystem;
using namespace desktop;

namespace {

constexpr double PERIOD = 1.0 / 60.0;

// Drives a limiter as the window's loop does: a frame takes `work(i)` seconds, then the loop sleeps what the
// limiter says. Returns the frames' start times.
template <class Work>
std::vector<double> StartTimes(FrameLimiter& limiter, int frames, Work work, bool displayPaces = false) {
    std::vector<double> starts;
    double t = 100.0;
    for (int i = 0; i < frames; ++i) {
        starts.push_back(t);
        const double start = t;
        t += work(i);
        const double sleep = limiter.SleepAfterFrame(start, t, PERIOD, displayPaces);
        EXPECT_GE(sleep, 0.0);
        EXPECT_LE(sleep, PERIOD + 1e-12);
        t += sleep;
    }
    return starts;
}

TEST(FrameLimiterTest, QuickFramesStartOnePeriodApart) {
    FrameLimiter limiter;
    auto starts = StartTimes(limiter, 120, [](int) { return 0.001; });
    for (std::size_t i = 1; i < starts.size(); ++i) {
        ASSERT_NEAR(starts[i] - starts[i - 1], PERIOD, 1e-9) << "frame " << i;
    }
}

TEST(FrameLimiterTest, ALateFrameIsCaughtUpSoTheRateHolds) {
    FrameLimiter limiter;
    // Every third frame overruns the period by half of one.
    auto starts = StartTimes(limiter, 601, [](int i) { return i % 3 == 0 ? 1.5 * PERIOD : 0.002; });
    EXPECT_NEAR((starts.back() - starts.front()) / 600.0, PERIOD, 1e-9);
}

TEST(FrameLimiterTest, AStallStartsAFreshScheduleInsteadOfRacing) {
    FrameLimiter limiter;
    auto starts = StartTimes(limiter, 40, [](int i) { return i == 10 ? 0.5 : 0.001; });
    // The frame after the stall starts at once; the ones after it are paced again, not run back to back
    // to make up the thirty frames the stall took.
    EXPECT_NEAR(starts[11] - starts[10], 0.5, 1e-9);
    for (std::size_t i = 12; i < starts.size(); ++i) {
        ASSERT_NEAR(starts[i] - starts[i - 1], PERIOD, 1e-9) << "frame " << i;
    }
}

TEST(FrameLimiterTest, KeepsOutOfTheWayOfADisplayThatPaces) {
    // A display a hair faster than the target: the limiter's own deadlines would drift and then sleep into
    // a blank. It never sleeps.
    FrameLimiter limiter;
    double t = 0;
    for (int i = 0; i < 20000; ++i) {
        const double start = t;
        t += 1.0 / 60.05;
        ASSERT_EQ(limiter.SleepAfterFrame(start, t, PERIOD, true), 0.0) << "frame " << i;
    }
    EXPECT_FALSE(limiter.DisplayDistrusted());
}

TEST(FrameLimiterTest, TakesOverWhenTheDisplayClaimsToPaceAndDoesNot) {
    FrameLimiter limiter;
    auto starts = StartTimes(
        limiter, 60, [](int) { return 0.0005; }, true);
    EXPECT_TRUE(limiter.DisplayDistrusted());
    EXPECT_NEAR(starts[59] - starts[58], PERIOD, 1e-9);
    EXPECT_LT(starts[FrameLimiter::FAST_FRAMES_BEFORE_DISTRUST] - starts[0], 0.01);
}

TEST(FrameLimiterTest, AfterAResetTheFirstFrameIsNotHeldBack) {
    FrameLimiter limiter;
    StartTimes(limiter, 5, [](int) { return 0.001; });
    limiter.Reset();
    // Minutes later (the window was minimised), the schedule starts from this frame.
    EXPECT_NEAR(limiter.SleepAfterFrame(500.0, 500.004, PERIOD, false), PERIOD - 0.004, 1e-9);
}

TEST(FramePacingTest, FollowsTheGameSettingsWithinTheWindowCap) {
    EXPECT_EQ(FrameRate(-1), 60); // the platform's own
    EXPECT_EQ(FrameRate(60), 60);
    EXPECT_EQ(FrameRate(30), 30);
    EXPECT_EQ(FrameRate(240), 60);
    EXPECT_EQ(SwapInterval(0), 1); // the game's "no vsync": the window still waits for the blank
    EXPECT_EQ(SwapInterval(2), 2);
    EXPECT_TRUE(DisplayPaces(true, 60, 60));
    EXPECT_TRUE(DisplayPaces(true, 59, 60)); // 59.94 Hz reported rounded down
    EXPECT_FALSE(DisplayPaces(true, 144, 60));
    EXPECT_FALSE(DisplayPaces(true, 60, 30));
    EXPECT_FALSE(DisplayPaces(false, 60, 60)); // the swap interval was refused
    EXPECT_FALSE(DisplayPaces(true, 0, 60));   // an offscreen driver knows no refresh rate
}

TEST(DesktopInputTest, EscQuitsAndSpacePresses) {
    EXPECT_EQ(ActionForKey(SDLK_ESCAPE), KeyAction::Quit);
    EXPECT_EQ(ActionForKey(SDLK_SPACE), KeyAction::Press);
    EXPECT_EQ(ActionForKey(SDLK_RETURN), KeyAction::None);
}

TEST(DesktopInputTest, MouseAndSpaceHoldOneFinger) {
    using Holder = PointerHolders::Holder;
    PointerHolders holders;
    EXPECT_TRUE(holders.Press(Holder::Mouse));
    EXPECT_FALSE(holders.Press(Holder::Space)) << "a second down while held";
    EXPECT_FALSE(holders.Release(Holder::Mouse)) << "Space still holds it";
    EXPECT_TRUE(holders.Held());
    EXPECT_TRUE(holders.Release(Holder::Space));
    EXPECT_FALSE(holders.Held());
    EXPECT_FALSE(holders.Release(Holder::Space)) << "an up that was never down";
    EXPECT_TRUE(holders.Press(Holder::Space));
    EXPECT_FALSE(holders.HeldBy(Holder::Mouse));
}

// Records the listener volume the device is updated with, and when it was silenced and resumed.
class RecordingBackend final : public engine::AudioBackend {
public:
    explicit RecordingBackend(std::vector<std::string>& l) : log(l) {}
    const char* Name() const override { return "recording"; }
    void Update(engine::Engine&) override { log.push_back(std::to_string(engine::AudioListener::Volume())); }
    void SetApplicationPaused(bool paused) override { log.push_back(paused ? "pause" : "resume"); }

private:
    std::vector<std::string>& log;
};

std::vector<std::string>* silenceLog = nullptr;

class FadingAudioBackendTest : public ::testing::Test {
protected:
    void SetUp() override { silenceLog = &log; }
    void TearDown() override { silenceLog = nullptr; }

    std::vector<std::string> log;
    FadingAudioBackend backend{std::make_unique<RecordingBackend>(log),
                               [] { silenceLog->push_back("silence"); }};
    engine::Engine engine;
};

TEST_F(FadingAudioBackendTest, RisesFromSilenceOnReturnAsAFactorOnTheGameVolume) {
    engine::AudioListener::SetVolume(0.5f);
    backend.Update(engine); // at launch nothing fades
    backend.SetApplicationPaused(true);
    backend.SetApplicationPaused(false);
    for (int i = 0; i < ListenerFade::FADE_FRAMES + 1; ++i) {
        backend.Update(engine);
    }
    const std::vector<std::string> expected = {std::to_string(0.5f),
                                               "pause",
                                               "silence",
                                               "resume",
                                               std::to_string(0.0625f),
                                               std::to_string(0.125f),
                                               std::to_string(0.1875f),
                                               std::to_string(0.25f),
                                               std::to_string(0.3125f),
                                               std::to_string(0.375f),
                                               std::to_string(0.4375f),
                                               std::to_string(0.5f),
                                               std::to_string(0.5f)};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(engine::AudioListener::Volume(), 0.5f) << "the game's own volume is left as it set it";
}

TEST_F(FadingAudioBackendTest, APanelMutingDuringTheFadeStaysMuted) {
    backend.SetApplicationPaused(true);
    backend.SetApplicationPaused(false);
    backend.Update(engine);
    engine::AudioListener::SetVolume(0.0f); // a panel opens
    backend.Update(engine);
    engine::AudioListener::SetVolume(1.0f); // and closes mid-fade: the fade goes on from where it is
    backend.Update(engine);
    EXPECT_EQ(log.back(), std::to_string(3.0f / ListenerFade::FADE_FRAMES));
    EXPECT_EQ(log[log.size() - 2], std::to_string(0.0f));
}

TEST(DisplayCheckTest, NeedsADisplayOrADriverAskedForByName) {
    struct Case {
        std::map<std::string, std::string> environment;
        bool missing;
    };
    const Case cases[] = {
        {{}, true},
        {{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, true},
        {{{"DISPLAY", ":0"}}, false},
        {{{"WAYLAND_DISPLAY", "wayland-0"}}, false},
        {{{"SDL_VIDEODRIVER", "offscreen"}}, false},
    };
    for (const Case& c : cases) {
        auto lookup = [&c](const char* name) -> const char* {
            auto it = c.environment.find(name);
            return it == c.environment.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(!MissingDisplay(lookup).empty(), c.missing) << c.environment.size();
    }
    EXPECT_TRUE(IsInvisibleDriver("offscreen"));
    EXPECT_FALSE(IsInvisibleDriver("x11"));
}

using apptest::RunResult;

// Runs a shell command, stderr with stdout.
RunResult RunCommand(const std::string& command) {
    return apptest::RunCommand(command + " 2>&1");
}

// `environment` is put before the command, e.g. "env -u DISPLAY ".
RunResult RunRingfall(const std::string& environment, const std::string& args) {
    return RunCommand(environment + RINGFALL_BINARY + " " + args);
}

class RingfallRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = apptest::FreshTestFolder("ringfall-window-");
        fs::create_directories(dir / "runtime");
        fs::permissions(dir / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Data() const { return " --data '" + (dir / "data").string() + "' "; }

    fs::path dir;
};

const char* const NO_DISPLAY = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ";

TEST_F(RingfallRunTest, WithNoDisplayTheWindowIsRefusedWithTheHeadlessHint) {
    // Under `timeout`: a program that ran on invisibly would be stopped (exit 124) after a second.
    RunResult r = RunRingfall(std::string("timeout 1 ") + NO_DISPLAY, Data());
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("no display"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(dir / "data")) << "nothing was set up before the refusal";
}

TEST_F(RingfallRunTest, PlayScriptGivesTheHintBeforeBuildingWhenThereIsNoDisplay) {
    const fs::path script = fs::path(RINGFALL_CONTENT_DIR).parent_path() / "scripts" / "play.sh";
    RunResult r = RunCommand(std::string(NO_DISPLAY) + "bash '" + script.string() + "'");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("cmake"), std::string::npos) << "no build was started: " << r.output;
}

// The startup line: the total, then named phases in milliseconds.
const std::regex
    STARTUP_LINE(R"(startup: \d+\.\d ms to ([a-z ]+) \(([a-z ]+ \d+\.\d)(, [a-z ]+ \d+\.\d)*\))");

TEST_F(RingfallRunTest, PrintStartupGivesOneLineWithThePhasesHeadless) {
    RunResult r = RunRingfall(NO_DISPLAY, "--headless --frames 5 --print-startup" + Data());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.output, m, STARTUP_LINE)) << r.output;
    EXPECT_EQ(m[1], "the end of the first frame");
    for (const char* phase : {" font ", " content ", " scenes ", " first frame "}) {
        EXPECT_NE(m[0].str().find(phase), std::string::npos) << phase << " in " << m[0];
    }
    EXPECT_EQ(r.output.find("startup:", m.position(0) + 1), std::string::npos) << "printed once";
}

TEST_F(RingfallRunTest, AWindowOnTheOffscreenDriverRunsItsFramesAndClosesCleanly) {
    // The offscreen driver asked for by name still opens a window; no sound card is needed. Mesa's own
    // allocations outlive the process on purpose, so leak checks are off for this child.
    const std::string environment = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen "
                                    "ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 XDG_RUNTIME_DIR='" +
                                    (dir / "runtime").string() + "' ";
    RunResult r = RunRingfall(environment, "--quit-after-frames 20 --print-startup" + Data());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.output, m, STARTUP_LINE)) << r.output;
    EXPECT_EQ(m[1], "the first presented frame");
    for (const char* phase : {" window ", " gl ", " content ", " first frame "}) {
        EXPECT_NE(m[0].str().find(phase), std::string::npos) << phase << " in " << m[0];
    }
    // The store was written on the way out.
    EXPECT_FALSE(fs::is_empty(dir / "data")) << r.output;
}

} // namespace
