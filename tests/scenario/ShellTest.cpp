// The shell around play, through the real scenes and their buttons: the consent gate, the fades between
// scenes, the HUD, the game-over countdown and result, the win panel and the next level, pause on background.
#include "PlayFixture.h"
#include "app/GameSettingsPrefs.h"
#include "app/PauseManager.h"
#include "app/SceneLoader.h"
#include "engine/Image.h"
#include "engine/ui/Button.h"
#include "scenes/GameStateSnapshot.h"

namespace scenario {
namespace {

const std::string N = "00000000";
const std::string X = "11111111";

class ShellTest : public PlayTest {
protected:
    ringfall::GameStateSnapshot Snapshot() const { return ringfall::TakeSnapshot(engine); }
    bool Shows(const std::string& panel) const { return Snapshot().HasPanel(panel); }
    std::string TextOf(const std::string& object) const { return Snapshot().Text(object); }

    // A finger's tap on the button of that name; it must be on screen.
    void Tap(const std::string& name) {
        engine::SceneObject* object = engine.Find(name);
        ASSERT_NE(object, nullptr) << name << " is not on screen";
        auto* button = object->GetComponent<engine::Button>();
        ASSERT_NE(button, nullptr) << name << " is not a button";
        button->Click();
    }

    // Holds until the ball dies on the first ring (a ring of obstacles).
    void DieAtOnce() {
        Press();
        Through(5);
        ASSERT_FALSE(Ball()->isEnabled);
    }
    // Smashes `rings` normal rings in one hold.
    void Smash(int rings) {
        Press();
        Through(3 * rings + 3);
        Release();
        Frames(1);
    }
};

TEST_F(ShellTest, TheFirstStartWaitsForConsentAndThenFadesIntoTheGame) {
    Make({{N, N}});
    Open();
    Frames(120);
    EXPECT_EQ(engine.ActiveScene().name, "Init");
    EXPECT_TRUE(Shows("ConsentPanel"));
    EXPECT_FALSE(Shows("FadePanel"));

    Tap("AcceptButton");
    EXPECT_EQ(prefs.GetInt("isconsentapproved"), 1);
    EXPECT_FALSE(Shows("ConsentPanel"));
    EXPECT_TRUE(Shows("FadePanel")); // no 0.2 s wait after the button
    Frames(29);
    EXPECT_EQ(engine.ActiveScene().name, "Init"); // still fading to opaque
    ASSERT_TRUE(RunUntilPlayable(60));
    EXPECT_EQ(TextOf("CurrentLevelText"), "1");
    EXPECT_EQ(TextOf("TapToPlayText"), "Tap and hold");
}

TEST_F(ShellTest, ALaterStartLoadsTheGameAFifthOfASecondAfterStartWithoutThePanel) {
    Make({{N, N}});
    prefs.SetInt("isconsentapproved", 1);
    Open();
    EXPECT_EQ(prefs.GetInt("ishopenow"), 1);
    Frames(11);
    EXPECT_FALSE(Shows("FadePanel"));
    Frames(1); // 0.2 s of real time
    EXPECT_TRUE(Shows("FadePanel"));
    EXPECT_FALSE(Shows("ConsentPanel"));
    ASSERT_TRUE(RunUntilPlayable());
}

TEST_F(ShellTest, TheHudFollowsPlay) {
    Play({N, N, N, N});
    EXPECT_EQ(TextOf("CurrentLevelText"), "1");
    EXPECT_EQ(TextOf("NextLevelText"), "2");
    EXPECT_EQ(TextOf("ScoreText"), "0");
    EXPECT_EQ(TextOf("TapToPlayText"), "Tap and hold");
    Smash(2);
    EXPECT_EQ(TextOf("ScoreText"), "2");
    EXPECT_TRUE(TextOf("TapToPlayText").empty()); // the hint goes at the first touch
    auto* fill = engine.Find("LevelProgressFill")->GetComponent<engine::Image>();
    EXPECT_FLOAT_EQ(fill->FillAmount(), 0.5f);
}

TEST_F(ShellTest, AGameOverCountsDownFromEightThenShowsTheCountedUpResult) {
    prefs.SetInt("playerBestScore", 9);
    Play({X, N});
    DieAtOnce();
    EXPECT_TRUE(Shows("GameOverPanel"));
    EXPECT_TRUE(Shows("ReviveGameOverPanel"));
    EXPECT_EQ(TextOf("ReviveTimer"), "8");
    EXPECT_EQ(engine.Find("SkipReviveButton"), nullptr);
    Frames(5 * 60);
    EXPECT_EQ(TextOf("ReviveTimer"), "3");
    EXPECT_NE(engine.Find("SkipReviveButton"), nullptr);
    Frames(3 * 60);
    EXPECT_EQ(TextOf("ReviveTimer"), "0");
    EXPECT_FALSE(Shows("DefaultGameOverPanel"));
    Frames(60);
    EXPECT_FALSE(Shows("ReviveGameOverPanel"));
    EXPECT_TRUE(Shows("DefaultGameOverPanel"));
    EXPECT_EQ(TextOf("BestScoreText"), "9");
    EXPECT_EQ(TextOf("ResultScoreText"), "0");
}

TEST_F(ShellTest, ACoinReviveStopsTheCountdownForGood) {
    prefs.SetInt("diamonds", 300);
    Play({X, N});
    DieAtOnce();
    Frames(60);
    Tap("ReviveCoinsButton");
    EXPECT_EQ(prefs.GetInt("diamonds"), 0);
    EXPECT_EQ(TextOf("Daimonds"), "0");
    EXPECT_FALSE(Shows("GameOverPanel"));
    EXPECT_TRUE(Ball()->isEnabled);
    Frames(12 * 60);
    EXPECT_FALSE(Shows("GameOverPanel"));
    EXPECT_FALSE(Shows("DefaultGameOverPanel"));
}

TEST_F(ShellTest, TooFewCoinsShowTheNoticeAndLeaveTheCountdownRunning) {
    prefs.SetInt("diamonds", 299);
    Play({X, N});
    DieAtOnce();
    Tap("ReviveCoinsButton");
    EXPECT_EQ(prefs.GetInt("diamonds"), 299);
    EXPECT_EQ(TextOf("NotEnoughCash"), "Not enough coins");
    EXPECT_EQ(engine.Find("ReviveCoinsButton"), nullptr);
    Frames(60);
    EXPECT_EQ(TextOf("ReviveTimer"), "7");
}

TEST_F(ShellTest, BackgroundingPausesEverythingAndShowsThePausePanelUntilTheGameReturns) {
    Play({X, N});
    DieAtOnce();
    engine.SetApplicationPaused(true);
    Frames(1);
    EXPECT_TRUE(Shows("PausePanel"));
    EXPECT_EQ(engine.time.timeScale, 0.0f);
    engine.SetApplicationPaused(true); // a second notice keeps it paused
    Frames(10 * 60);
    EXPECT_EQ(TextOf("ReviveTimer"), "8"); // the countdown holds
    EXPECT_TRUE(Shows("PausePanel"));
    engine.SetApplicationPaused(false);
    Frames(1);
    EXPECT_FALSE(Shows("PausePanel"));
    EXPECT_EQ(engine.time.timeScale, 1.0f);
    Frames(60);
    EXPECT_EQ(TextOf("ReviveTimer"), "7");
}

TEST_F(ShellTest, TheResumeButtonEndsAPause) {
    Play({N, N});
    engine.SetApplicationPaused(true);
    engine.SetApplicationPaused(false);
    ringfall::PauseManager::SetPause(true, true);
    Frames(1);
    ASSERT_TRUE(Shows("PausePanel"));
    Tap("ResumeButton");
    Frames(1);
    EXPECT_FALSE(Shows("PausePanel"));
    EXPECT_EQ(engine.time.timeScale, 1.0f);
}

TEST_F(ShellTest, AWinShowsThePanelAndItsButtonOpensTheNextLevel) {
    Make({{N, N}, {N, N, N}});
    prefs.SetInt("isconsentapproved", 1);
    Open();
    ASSERT_TRUE(RunUntilPlayable());
    Smash(2);
    EXPECT_TRUE(Shows("WinPanel"));
    EXPECT_EQ(TextOf("LevelText"), "Level 1");
    EXPECT_EQ(prefs.GetInt("lastLevel"), 1);
    int scene = engine.ActiveScene().handle;
    Tap("NextButton");
    Frames(12); // the reload waits 0.2 s, then fades
    ASSERT_TRUE(Shows("FadePanel"));
    ASSERT_TRUE(RunUntilPlayable());
    EXPECT_NE(engine.ActiveScene().handle, scene);
    EXPECT_EQ(ringfall::GameController::CurrentLevelIndex(), 1);
    EXPECT_EQ(TextOf("CurrentLevelText"), "2");
    EXPECT_EQ(TextOf("ScoreText"), "2"); // the score carries over
    EXPECT_EQ(Standing(), 3);
}

TEST_F(ShellTest, TryAgainAfterDecliningTheReviveReloadsTheLevelAndUnblocksInputWithinASecond) {
    Play({X, N});
    DieAtOnce();
    Frames(5 * 60);
    Tap("SkipReviveButton");
    EXPECT_EQ(prefs.GetInt("ishopenow"), 10);
    EXPECT_TRUE(Shows("DefaultGameOverPanel"));
    int scene = engine.ActiveScene().handle;
    Tap("RetryButton");
    Frames(12); // 0.2 s of game time
    EXPECT_TRUE(Shows("FadePanel"));
    Frames(60);
    EXPECT_NE(engine.ActiveScene().handle, scene);
    EXPECT_FALSE(Shows("FadePanel")); // a second after the fade began, input is free again
    EXPECT_TRUE(Ball()->isEnabled);
    EXPECT_EQ(TextOf("ScoreText"), "0");
}

TEST_F(ShellTest, TheNextLevelButtonShowsAnInterstitialAtMostOncePerDelayAndNeverWithNoAds) {
    Make({{N, N}, {N, N}, {N, N}, {N, N}});
    prefs.SetInt("isconsentapproved", 1);
    primaryAds.fillInterstitials = true;
    Open();
    ASSERT_TRUE(RunUntilPlayable()); // closing the shop shows its one interstitial
    auto shows = [this] { return primaryAds.journal.Count("Interstitial.Show"); };
    auto winAndGoOn = [this] {
        Smash(2);
        ASSERT_TRUE(Shows("WinPanel"));
        Tap("NextButton");
        Frames(12);
        ASSERT_TRUE(RunUntilPlayable());
    };
    const int before = shows();
    winAndGoOn();
    EXPECT_EQ(shows(), before + 1);
    winAndGoOn(); // within the 30 s since the last one
    EXPECT_EQ(shows(), before + 1);
    Frames(30 * 60);
    ringfall::GameSettingsPrefs::Set<bool>("no_ads", true);
    winAndGoOn();
    EXPECT_EQ(shows(), before + 1);
    EXPECT_EQ(ringfall::GameController::CurrentLevelIndex(), 3);
}

// Loads that keep the running tweens (no transition, the animated one, any reload) destroy the rings and the
// ball while their fly-apart and drop tweens still run; those tweens must go with them, not write into freed
// objects or call back into them on the next frames (AddressSanitizer saw both before).
TEST_F(ShellTest, ALoadInTheMiddleOfASmashEndsTheTweensOfTheObjectsItDestroys) {
    using Loader = ringfall::SceneLoader;
    const std::pair<const char*, void (*)()> loads[] = {
        {"LoadScene None", [] { Loader::LoadScene(ringfall::Scenes::Game, Loader::SceneTransition::None); }},
        {"LoadScene Animation",
         [] { Loader::LoadScene(ringfall::Scenes::Game, Loader::SceneTransition::Animation); }},
        {"ReloadScene Fade", [] { Loader::ReloadScene(Loader::SceneTransition::Fade); }},
        {"ReloadScene None", [] { Loader::ReloadScene(Loader::SceneTransition::None); }},
    };
    Play({N, N, N, N, N, N});
    for (const auto& [name, load] : loads) {
        SCOPED_TRACE(name);
        const int scene = engine.ActiveScene().handle;
        Press();
        Through(7); // two rings flying apart, the ball dropping onto the third
        load();
        Frames(70);
        Release();
        Frames(1);
        EXPECT_NE(engine.ActiveScene().handle, scene);
        ASSERT_TRUE(RunUntilPlayable());
        const int standing = Standing();
        Smash(2);
        EXPECT_EQ(Standing(), standing - 2);
    }
}

} // namespace
} // namespace scenario
