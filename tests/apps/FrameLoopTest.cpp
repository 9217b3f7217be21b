// The one step every front door runs: the door's hooks around one engine frame, and the ways the loop ends;
// and the template door, which runs the game with nothing but the step.
#include "apps/host/FrameLoop.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "apps/host/Application.h"
#include "apps/host/FrontDoorTemplate.h"
#include "apps/host/Options.h"
#include "engine/Engine.h"
#include "engine/audio/VirtualAudioBackend.h"

namespace fs = std::filesystem;

namespace {

// Drives the frame loop one step at a time against a headless game and checks what surrounds each
// engine frame: the hooks, the input and the ways the loop ends. The fixture owns a fresh data
// folder, the options and the application; a test adjusts the options first, then opens the
// application, then builds a loop on it. Progress is read from the engine's frame count, compared
// with a count taken earlier in the test. The failure cases run without the fixture, on a bare
// engine, and the template door test never opens the fixture's application.
class FrameLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = apptest::FreshTestFolder("ringfall-loop-");
        options.headless = true;
        options.dataFolder = dir.string();
        options.adFill = platform::ads::AdFill::Never;
    }
    void TearDown() override {
        // The application goes before its data folder, so whatever it still does while being
        // destroyed finds the folder in place.
        app.reset();
        fs::remove_all(dir);
    }
    // Builds the application from the options as they stand now, so later changes to them come too
    // late for it. The fixture keeps ownership: the reference holds until TearDown or another
    // call.
    host::Application& Open() {
        app = std::make_unique<host::Application>(options, std::make_unique<engine::FixedClock>(1.0 / 60),
                                                  platform::Platform::Headless,
                                                  std::make_unique<engine::VirtualAudioBackend>());
        app->GetEngine().log.echo = false;
        app->Start();
        return *app;
    }

    fs::path dir;
    host::Options options;
    std::unique_ptr<host::Application> app;
};

TEST_F(FrameLoopTest, AStepRunsTheHooksBeforeAndAfterOneFrameAndTheInputLandsInThatFrame) {
    host::Application& a = Open();
    engine::Engine& engine = a.GetEngine();
    host::FrameLoop loop(a);
    std::vector<std::string> seen;
    // The hook reads the frame count when it runs, not when it is registered, so the text tells on
    // which side of the frame it was called.
    loop.BeforeEachFrame([&] { seen.push_back("before " + std::to_string(engine.time.frameCount)); });
    loop.BeforeEachFrame([&] { seen.push_back("second before"); });
    loop.AfterEachFrame([&] {
        seen.push_back("after " + std::to_string(engine.time.frameCount) +
                       (engine.pointer.Held() ? " held" : ""));
    });
    // Counts are compared relative to this one, so the test does not depend on where Start leaves
    // the counter.
    const std::int64_t start = engine.time.frameCount;
    loop.Input().Down({540, 900});
    ASSERT_TRUE(loop.Step());
    const std::string s = std::to_string(start);
    const std::string n = std::to_string(start + 1);
    // With a start of 0 this is "before 0", "second before", "after 1 held": hooks in the order
    // registered, the count moved by one, and the press made before the step already seen by the
    // frame.
    EXPECT_EQ(seen, (std::vector<std::string>{"before " + s, "second before", "after " + n + " held"}));
}

TEST_F(FrameLoopTest, TheLoopEndsOnQuitOrStopWithoutAnotherFrame) {
    host::Application& a = Open();
    engine::Engine& engine = a.GetEngine();
    {
        host::FrameLoop loop(a);
        bool stopNow = false;
        loop.BeforeEachFrame([&] {
            if (stopNow) {
                loop.Stop();
            }
        });
        ASSERT_TRUE(loop.Step());
        stopNow = true;
        const std::int64_t frames = engine.time.frameCount;
        EXPECT_FALSE(loop.Step()); // stopped by a hook before the frame: no frame
        EXPECT_EQ(engine.time.frameCount, frames);
        EXPECT_FALSE(loop.Step());
        EXPECT_TRUE(loop.Stopped());
    }
    // A new loop on the same application is not stopped: the first loop's Stop ended that loop
    // alone. Here the quit comes from the engine instead.
    host::FrameLoop loop(a);
    loop.AfterEachFrame([&] { engine.Quit(); });
    EXPECT_FALSE(loop.Step()); // the frame ran, and the engine was asked to quit in it
    const std::int64_t frames = engine.time.frameCount;
    EXPECT_FALSE(loop.Step());
    EXPECT_EQ(engine.time.frameCount, frames);
}

// An exception that escapes one frame's work, wherever it came from, ends the loop: logged once with where it
// came from, kept, and no further frame runs.
TEST(FrameLoopFailure, AnExceptionEscapingTheStepEndsTheLoopLoggedOnceAndKept) {
    struct Thrower : engine::Component {
        void OnUpdate() override {
            if (armed) {
                throw std::runtime_error("update failed");
            }
        }
        bool armed = false;
    };
    // Where the case's exception starts; exactly one place throws per case.
    enum class Source { BeforeHook, ComponentUpdate, SceneLoad, AfterHook, AfterHookUnknownType };
    struct Case {
        const char* name;
        Source source;
        const char* message;
        const char* context;
        bool frameRan; // whether the frame of the failed step ran (or began)
    };
    const Case cases[] = {
        {"before-frame hook", Source::BeforeHook, "script broke", "before-frame hook", false},
        {"component's update", Source::ComponentUpdate, "update failed", "Ball", true},
        // After the components' updates: none of them is blamed.
        {"scene built at the end of the frame", Source::SceneLoad, "no tower", "frame", true},
        {"after-frame hook", Source::AfterHook, "watcher broke", "after-frame hook", true},
        {"after-frame hook, not a std::exception", Source::AfterHookUnknownType,
         "an exception of unknown type", "after-frame hook", true},
    };
    // Each case gets its own engine, so the log count starts from zero and no ended loop carries
    // over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine engine(std::make_unique<engine::FixedClock>(1.0 / 60));
        engine.log.echo = false;
        engine.RegisterScene("Broken", [](engine::Engine&) { throw std::runtime_error("no tower"); });
        // The object's name is what the component case expects as the context of the logged
        // failure.
        Thrower& thrower = engine.CreateObject("Ball").AddComponent<Thrower>();
        bool armed = false;
        host::FrameLoop loop(engine);
        loop.BeforeEachFrame([&] {
            if (armed && c.source == Source::BeforeHook) {
                throw std::runtime_error("script broke");
            }
        });
        loop.AfterEachFrame([&] {
            if (armed && c.source == Source::AfterHook) {
                throw std::runtime_error("watcher broke");
            }
            if (armed && c.source == Source::AfterHookUnknownType) {
                // An int has no what(), so the expected message is a general one.
                throw 42;
            }
        });
        // A step with nothing armed must succeed first, which shows that the failure below comes
        // from the armed source.
        ASSERT_TRUE(loop.Step());
        EXPECT_FALSE(loop.Failed());

        armed = true;
        thrower.armed = c.source == Source::ComponentUpdate;
        if (c.source == Source::SceneLoad) {
            // This only asks for the scene; its builder throws later, inside the step, where the
            // loop can catch it.
            engine.LoadScene("Broken");
        }
        const std::int64_t before = engine.time.frameCount;
        EXPECT_FALSE(loop.Step());
        // A throwing before-frame hook leaves the count alone. In the other cases it has already
        // moved by one, even when a component throws halfway through the frame.
        EXPECT_EQ(engine.time.frameCount, before + (c.frameRan ? 1 : 0));
        EXPECT_TRUE(loop.Stopped());
        // For the component case this reads "update failed (Ball)".
        EXPECT_EQ(loop.Failure(), std::string(c.message) + " (" + c.context + ")");
        // Fatal on failure, because the last entry is read next and an empty log has none.
        ASSERT_EQ(engine.log.Count(engine::LogLevel::Exception), 1u);
        const engine::LogEntry& logged = engine.log.Entries().back();
        EXPECT_EQ(logged.level, engine::LogLevel::Exception);
        EXPECT_EQ(logged.message, c.message);
        EXPECT_EQ(logged.context, c.context);

        // The loop stays ended: no frame, nothing logged again.
        EXPECT_FALSE(loop.Step());
        EXPECT_EQ(engine.time.frameCount, before + (c.frameRan ? 1 : 0));
        EXPECT_EQ(engine.log.Count(engine::LogLevel::Exception), 1u);
    }
}

TEST_F(FrameLoopTest, TheTemplateDoorRunsTheGameIntoItsDataFolder) {
    options.preferenceSettings.push_back({"isconsentapproved", platform::PreferenceValue(1)});
    EXPECT_EQ(host::RunTemplateDoor(options, 120), 0);
    // The store was written out where the door was told, with the --set-pref value and what the start wrote.
    std::ifstream in(dir / "preferences.txt");
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("int \"isconsentapproved\" 1"), std::string::npos) << text;
    EXPECT_NE(text.find("int \"ishopenow\" 1"), std::string::npos) << text;
}

} // namespace
