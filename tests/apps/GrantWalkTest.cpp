// The recorded walk through every way the balance changes (tests/recordings/scripts/grant-walk.txt), played
// again through the frame step every door runs: at every frame, each coin text on screen (the HUD's, an open
// shop's, the result panels') shows the balance as stored.
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "app/PreferenceKeys.h"
#include "apps/host/Application.h"
#include "apps/host/FrameLoop.h"
#include "apps/host/Recording.h"
#include "apps/host/Replay.h"
#include "engine/Engine.h"
#include "engine/audio/VirtualAudioBackend.h"
#include "engine/ui/Text.h"
#include "platform/Preferences.h"

namespace fs = std::filesystem;

namespace {

// The texts that show the balance, by object name.
const char* const BALANCE_TEXTS[] = {"Daimonds", "ShopCoinsText", "WinCoinsText", "FailCoinsText"};

TEST(GrantWalkTest, EveryCoinTextShowsTheStoredBalanceAtEveryFrame) {
    const fs::path dir = apptest::FreshTestFolder("ringfall-grants-");
    const host::Recording recording =
        host::LoadRecording(std::string(RINGFALL_SOURCE_DIR) + "/tests/recordings/grant-walk.rec");
    host::Options base;
    base.headless = true;
    base.dataFolder = (dir / "data").string();
    const host::Options options = host::ReplayOptions(base, recording);
    std::ostringstream lines;
    std::ostringstream err;
    {
        host::Application app(options, host::ReplayClockFor(recording), platform::Platform::Headless,
                              std::make_unique<engine::VirtualAudioBackend>());
        engine::Engine& engine = app.GetEngine();
        engine.log.echo = false;
        host::FrameLoop loop(app);
        host::SessionReplay replay(recording, app, loop, lines, err);
        app.Start();

        int last = platform::Preferences::GetInt(ringfall::keys::COINS, 0);
        std::vector<int> changes;
        std::vector<std::string> shown; // every balance text that was on screen at some frame
        int disagreements = 0;
        loop.AfterEachFrame([&] {
            const int stored = platform::Preferences::GetInt(ringfall::keys::COINS, 0);
            if (stored != last) {
                changes.push_back(stored - last);
                last = stored;
            }
            for (const char* name : BALANCE_TEXTS) {
                engine::SceneObject* object = engine.Find(name);
                if (object == nullptr) {
                    continue;
                }
                if (std::find(shown.begin(), shown.end(), name) == shown.end()) {
                    shown.push_back(name);
                }
                const std::string& text = object->GetComponent<engine::Text>()->text;
                if (text != std::to_string(stored) && ++disagreements <= 5) {
                    ADD_FAILURE() << "frame " << engine.time.frameCount << ": " << name << " shows " << text
                                  << ", the store holds " << stored;
                }
            }
        });
        while (engine.time.frameCount < *options.frames && loop.Step()) {
        }
        EXPECT_FALSE(loop.Failed()) << loop.Failure();
        EXPECT_TRUE(replay.Matches()) << replay.Verdict();
        EXPECT_EQ(disagreements, 0);

        // The walk went through every kind of change, in its order: the shop's video, the daily gift, a win,
        // a declined revive's result and its video, a revive for coins and a win.
        EXPECT_EQ(changes, (std::vector<int>{500, 1000, 50, 10, 100, -300, 50}));
        EXPECT_EQ(shown,
                  (std::vector<std::string>{"Daimonds", "ShopCoinsText", "WinCoinsText", "FailCoinsText"}));
        app.Shutdown();
    }
    fs::remove_all(dir);
}

} // namespace
