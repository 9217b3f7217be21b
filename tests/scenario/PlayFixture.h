// The Game scene played headless on the fixed clock, over levels written in the test: each ring is a string
// of '0' (normal) and '1' (obstacle) segments, listed from the top of the tower down. Input goes through the
// engine's pointer, as a finger's would.
#pragma once

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSettingsPrefs.h"
#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "game/GameController.h"
#include "game/LevelController.h"
#include "game/Platform.h"
#include "game/PlayerController.h"
#include "platform/Analytics.h"
#include "platform/Device.h"
#include "platform/FakeDevice.h"
#include "platform/MemoryPreferenceStore.h"
#include "platform/Preferences.h"
#include "platform/RecordingAnalytics.h"
#include "platform/ads/FakeAdNetworks.h"
#include "scenes/GameContent.h"
#include "scenes/GameScenes.h"
#include "scenes/RingTemplates.h"
#include "tests/support/FrameSteps.h"

namespace scenario {

using Rings = std::vector<std::string>;

class PlayTest : public ::testing::Test {
protected:
    PlayTest() : engine(std::make_unique<engine::FixedClock>(1.0 / 60.0)) {
        engine.log.echo = false;
        ringfall::GameController::ResetAdvertPacing();
        platform::Preferences::SetCurrent(&prefs);
        platform::Analytics::SetCurrent(&analytics);
        platform::Device::SetCurrent(&device);
        // Ad networks with nothing to show, unless a test fills them.
        platform::ads::PrimaryAdNetwork::SetCurrent(&primaryAds);
        platform::ads::VideoAdNetwork::SetCurrent(&videoAds);
        platform::ads::PushMessaging::SetCurrent(&push);
    }
    ~PlayTest() override { engine.Shutdown(); }

    // Content in code: one level of these rings (top first) per entry, on rings of `segments` segments.
    void Make(const std::vector<Rings>& levels, int segments = 8) {
        content = std::make_unique<ringfall::GameContent>();
        ringfall::LevelPlatformType type;
        type.name = type.templateId = "ring" + std::to_string(segments);
        type.elementsAmount = segments;
        type.ringTemplate = ringfall::MakeRingTemplate(type.templateId, segments);
        content->levelDatabase.levelPlatformTypes.push_back(std::move(type));
        content->levelDatabase.levelColorPresets.push_back(std::make_shared<ringfall::LevelColorPreset>());
        for (const Rings& topFirst : levels) {
            ringfall::Level level;
            for (auto it = topFirst.rbegin(); it != topFirst.rend(); ++it) {
                ringfall::LevelBytes bytes;
                for (char c : *it) {
                    bytes.data.push_back(static_cast<std::uint8_t>(c - '0'));
                }
                level.levelPlatformsData.push_back(bytes);
            }
            content->levelDatabase.levels.push_back(level);
        }
        ringfall::RegisterGameScenes(engine, *content);
    }

    // Starts the game as the program does, in the Init scene.
    void Open() { engine.LoadSceneNow("Init"); }

    // Runs frames until the Game scene is open and neither the fade nor the shop (which opens by itself on
    // the first Game scene of a launch) covers it; the shop is closed as a player would. False after `limit`
    // frames.
    bool RunUntilPlayable(int limit = 180) {
        for (int i = 0; i < limit && !Playable(); ++i) {
            if (engine::SceneObject* close = engine.Find("CloseShopButton")) {
                close->GetComponent<engine::Button>()->Click();
            }
            frames.Step();
        }
        return Playable();
    }
    bool Playable() const {
        return engine.ActiveScene().name == "Game" && engine.Find("FadePanel") == nullptr &&
               engine.Find("ShopPanel") == nullptr;
    }

    // Opens the game on a level of these rings (top first) and runs until it can be played. Consent was given
    // on an earlier start: the loader waits 0.2 s of real time, fades to opaque, loads the Game scene and
    // fades back.
    void Play(const Rings& topFirst, int segments = 8) {
        Make({topFirst}, segments);
        prefs.SetInt("isconsentapproved", 1);
        Open();
        ASSERT_TRUE(RunUntilPlayable());
        ASSERT_NE(Ball(), nullptr);
    }

    ringfall::PlayerController* Ball() const { return ringfall::PlayerController::instance; }
    ringfall::LevelController& Tower() const { return *Ball()->levelController; }
    int Standing() const { return Tower().PlatformsQueueCount(); }
    float BallY() const { return Ball()->playerTransform->Position().y; }

    // A press applies at the start of the next frame, P; the smash loop then probes at P + 3, P + 6, ... and
    // a drop started at a probe lands three frames later, in the tween pass that comes before the next probe.
    void Press(engine::Vector2 at = {540, 900}) {
        engine.pointer.QueueDown(at);
        pressFrame = engine.time.frameCount + 1;
    }
    void Release() { engine.pointer.QueueUp(); }
    void Frames(int n) { frames.Run(n); }
    // Runs up to and including frame P + offset of the last press.
    void Through(int offset) {
        while (engine.time.frameCount < pressFrame + offset) {
            frames.Step();
        }
    }

    std::int64_t pressFrame = 0;

    platform::MemoryPreferenceStore prefs;
    platform::RecordingAnalytics analytics;
    platform::FakeDevice device{platform::Platform::Headless, "/nonexistent/data", "/nonexistent/cache"};
    platform::ads::FakePrimaryAdNetwork primaryAds;
    platform::ads::FakeVideoAdNetwork videoAds;
    platform::ads::FakePushMessaging push;
    std::unique_ptr<ringfall::GameContent> content;
    engine::Engine engine;
    testsupport::FrameSteps frames{engine};
};

} // namespace scenario
