// The simulated networks' ads drawn by the engine: the placeholder with its countdown and close button, the
// banner strips, and the callbacks reaching the main thread through its queue, all on the fixed clock.
#include "scenes/SimulatedAdScreen.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/ads/SimulatedAds.h"
#include "tests/support/FrameSteps.h"

namespace {

using platform::ads::AdPresenter;
using platform::ads::SimulatedAds;
using Lines = std::vector<std::string>;

class SimulatedAdScreenTest : public ::testing::Test {
protected:
    SimulatedAdScreenTest() : engine(std::make_unique<engine::FixedClock>(1.0 / 60.0)) {
        engine.log.echo = false;
        engine.CreateObject("EventSystem").AddComponent<engine::EventSystem>();
        engine.RegisterScene("Game", [](engine::Engine&) {});
        platform::ads::SimulatedAdSettings settings;
        settings.videoPlacements = {"rewardedVideo", "banner"};
        settings.reward = {"Coins", 1};
        ads = std::make_unique<SimulatedAds>(settings);
        // As the application does: the pump comes last in the frame.
        engine.frameFinished += engine::Delegate<void()>([this] { ads->Pump(engine.time.realTime); });
        ringfall::BuildSimulatedAdScreen(engine);
        screen = engine.FindComponent<ringfall::SimulatedAdScreen>();
    }
    ~SimulatedAdScreenTest() override { engine.Shutdown(); }

    // What the handlers see, posted to the main thread as the game's handlers do.
    void Note(std::string line) {
        engine.mainThread.Post([this, line = std::move(line)] { journal.push_back(line); });
    }

    bool Active(const char* name) const {
        engine::SceneObject* o = engine.Find(name);
        return o != nullptr && o->ActiveInHierarchy();
    }
    std::string TextOf(const char* name) const {
        engine::SceneObject* o = engine.Find(name);
        return o == nullptr ? "<none>" : o->GetComponent<engine::Text>()->text;
    }
    engine::Rect ScreenRect(const char* name) const {
        engine::Rect r;
        EXPECT_TRUE(engine.Find(name)->GetComponent<engine::RectTransform>()->ScreenRect(r));
        return r;
    }
    // A finger on the middle of the object, lifted the next frame.
    void Tap(const char* name) {
        const engine::Vector2 at = ScreenRect(name).Center();
        engine.pointer.QueueDown(at);
        frames.Step();
        engine.pointer.QueueUp(at);
        frames.Step();
    }

    engine::Engine engine;
    testsupport::FrameSteps frames{engine};
    std::unique_ptr<SimulatedAds> ads;
    ringfall::SimulatedAdScreen* screen = nullptr;
    Lines journal;
};

TEST_F(SimulatedAdScreenTest, ARewardedVideoClosedEarlyIsNotWatchedAndOneRunToItsEndIs) {
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(AdPresenter::Current(), screen);
    platform::ads::RewardBasedVideoAd& video = ads->Primary().RewardBasedVideo();
    video.onAdOpening.Subscribe([this] { Note("opening"); });
    video.onAdRewarded.Subscribe([this](const platform::ads::Reward& r) { Note("rewarded " + r.type); });
    video.onAdClosed.Subscribe([this] { Note("closed"); });

    video.LoadAd({}, "unit/r");
    frames.Run(31);
    ASSERT_TRUE(video.IsLoaded());
    EXPECT_FALSE(Active("AdPlaceholder"));
    video.Show();
    frames.Step();
    EXPECT_TRUE(Active("AdPlaceholder"));
    EXPECT_EQ(TextOf("AdCountdown"), "5");
    EXPECT_EQ(TextOf("AdSource"), "Primary ad network - rewarded video");
    // The game is paused under the ad; the countdown runs on.
    engine::Time::SetTimeScale(0);
    frames.Run(60);
    EXPECT_EQ(TextOf("AdCountdown"), "4");
    // The placeholder takes presses: none reaches the game beneath.
    EXPECT_TRUE(engine::EventSystem::IsPointerOverUI({540, 960}));
    Tap("AdCloseButton");
    EXPECT_FALSE(Active("AdPlaceholder"));
    frames.Step(); // what the pump raised is drained at the start of the next frame
    EXPECT_EQ(journal, (Lines{"opening", "closed"}));
    journal.clear();

    video.LoadAd({}, "unit/r");
    frames.Run(31);
    video.Show();
    frames.Run(5 * 60);
    EXPECT_EQ(TextOf("AdCountdown"), "0");
    EXPECT_TRUE(Active("AdPlaceholder")); // it closes by itself a moment later, or at a tap
    frames.Run(62);
    EXPECT_FALSE(Active("AdPlaceholder"));
    EXPECT_EQ(journal, (Lines{"opening", "rewarded Coins", "closed"}));
}

TEST_F(SimulatedAdScreenTest, TheVideoBannerIsAStripAtTheTopThatCatchesPressesOnItselfOnly) {
    ads->Video().Initialize("1234");
    frames.Run(31);
    ASSERT_TRUE(ads->Video().IsReady("banner"));
    EXPECT_FALSE(Active("TopBanner"));
    ads->Video().ShowBanner("banner");
    EXPECT_TRUE(Active("TopBanner"));
    EXPECT_FALSE(Active("BottomBanner"));
    EXPECT_EQ(TextOf("TopBannerText"), "Ad banner");
    const engine::Rect strip = ScreenRect("TopBanner");
    EXPECT_FLOAT_EQ(strip.y + strip.height, 1920);
    EXPECT_FLOAT_EQ(strip.height, 150);
    EXPECT_FLOAT_EQ(strip.width, 1080);
    EXPECT_TRUE(engine::EventSystem::IsPointerOverUI(strip.Center()));
    EXPECT_FALSE(engine::EventSystem::IsPointerOverUI({540, 960}));
    ads->Video().HideBanner();
    EXPECT_FALSE(Active("TopBanner"));

    // The primary network's banner sits at the bottom once it has loaded.
    auto banner = ads->Primary().CreateBanner("unit/b", platform::ads::AdSize::Banner,
                                              platform::ads::AdPosition::Bottom);
    banner->LoadAd({});
    frames.Run(31);
    EXPECT_TRUE(Active("BottomBanner"));
    EXPECT_FLOAT_EQ(ScreenRect("BottomBanner").y, 0);
}

TEST_F(SimulatedAdScreenTest, TheScreenOutlivesSceneLoadsAndIsBuiltOnce) {
    engine.LoadScene("Game");
    frames.Step();
    EXPECT_EQ(engine.FindComponent<ringfall::SimulatedAdScreen>(), screen);
    ringfall::BuildSimulatedAdScreen(engine);
    EXPECT_EQ(engine.FindComponent<ringfall::SimulatedAdScreen>(), screen);
    EXPECT_EQ(AdPresenter::Current(), screen);
    engine.Shutdown();
    EXPECT_EQ(AdPresenter::Current(), nullptr);
}

} // namespace
