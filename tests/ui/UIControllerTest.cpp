/*
 * Plays the in-game display through a level: start, smashed rings, death with a revive offer,
 * result, win, settings and sharing. The fixture wires a controller to bare objects and widgets;
 * the tests then call its click and panel methods or raise the ball's events, and read back texts,
 * fill amounts and active flags. Score, best score and level index are plain fields of a game
 * controller that stays disabled, so a test must set them before the call that shows them. Delays,
 * countdowns and count-ups advance as frames are stepped, which lets the tests pin changes to
 * single frames.
 */
#include "ui/UIController.h"

#include <climits>
#include <filesystem>
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/Image.h"
#include "engine/Time.h"
#include "engine/ui/Text.h"
#include "game/GameController.h"
#include "game/Platform.h"
#include "game/PlayerController.h"
#include "game/ProjectData.h"

using engine::LogLevel;
using engine::SceneObject;
using engine::Text;
using ringfall::GameController;
using ringfall::Platform;
using ringfall::PlayerController;
using ringfall::UIController;

namespace {

// The default step below is 1/FPS, so frame counts in the tests read as seconds: 2 * FPS is two
// seconds.
constexpr int FPS = 60;

// The Game scene's HUD as the scene builds it: the hint, Settings and Rate visible, Privacy and Share (the
// closed settings group) and every panel hidden. A game controller that never starts its level supplies the
// score, the best score and the level index.
class UIControllerTest : public uitest::UiTest {
protected:
    explicit UIControllerTest(double frameSeconds = 1.0 / FPS) : UiTest(frameSeconds) {
        // The ball whose events the HUD follows: created, then kept still.
        auto& ball = Make("Player", nullptr, false);
        player = &ball.AddComponent<PlayerController>();
        player->projectData = &projectData;
        ball.SetActive(true);
        player->SetEnabled(false);
        game = &Make("GameController").AddComponent<GameController>();
        game->SetEnabled(false); // its level start needs a whole tower; only its values are read here

        // Inactive while it is wired up: creation and enabling run at the SetActive at the end and
        // use the references set in between.
        auto& canvas = Make("Canvas", nullptr, false);
        hud = &canvas.AddComponent<UIController>();
        hud->playerController = player;
        hud->currentLevelText = &MakeWidget<Text>("CurrentLevel", &canvas);
        hud->nextLevelText = &MakeWidget<Text>("NextLevel", &canvas);
        hud->levelProgressImage = &MakeWidget<engine::Image>("Progress", &canvas);
        hud->levelProgressImage->type = engine::Image::Type::Filled;
        hud->scoreText = &MakeWidget<Text>("Score", &canvas);
        hud->tapToPlayObject = &Make("TapToPlay", &canvas);
        hud->Settings = &Make("Settings", &canvas);
        hud->Rate = &Make("Rate", &canvas);
        hud->Privacy = &Make("Privacy", &canvas, false);
        hud->Share = &Make("Share", &canvas, false);
        hud->soundSwitch = &Make("SoundSwitch", &canvas, false);
        hud->musicSwitch = &Make("MusicSwitch", &canvas, false);
        hud->vibrationSwitch = &Make("VibrationSwitch", &canvas, false);
        hud->totaldiamonds = &MakeWidget<Text>("Daimonds", &canvas);
        hud->gameOverPanel = &Make("GameOver", &canvas, false);
        hud->defaultGameOverPanel = &Make("Default", hud->gameOverPanel, false);
        hud->resultScoreText = &MakeWidget<Text>("ResultScore", hud->defaultGameOverPanel);
        hud->bestScoreText = &MakeWidget<Text>("BestScore", hud->defaultGameOverPanel);
        hud->reviveGameOverPanel = &Make("Revive", hud->gameOverPanel, false);
        hud->reviveTimer = &MakeWidget<Text>("ReviveTimer", hud->reviveGameOverPanel);
        hud->skipReviveButton = &Make("SkipRevive", hud->reviveGameOverPanel, false);
        hud->winPanel = &Make("Win", &canvas, false);
        hud->levelText = &MakeWidget<Text>("LevelText", hud->winPanel);
        hud->storeUrl = "https://example.com/store/ringfall";
        hud->privacyUrl = "https://example.com/privacy";
        canvas.SetActive(true);
    }
    Platform& Ring(int index) {
        auto& ring = Make("Ring").AddComponent<Platform>();
        ring.platformIndex = index;
        return ring;
    }
    // Must match the path the controller writes to; with a different name the checks that no file
    // exists would pass without proving anything.
    std::string Screenshot() const { return device.TemporaryCacheFolder() + "/brindlemox.png"; }

    ringfall::ProjectData projectData;
    PlayerController* player = nullptr;
    GameController* game = nullptr;
    UIController* hud = nullptr;
};

// Count-ups whose rounding shows: eight frames of 1/8 s make one second.
class UIControllerEighthsTest : public UIControllerTest {
protected:
    // An eighth is exact in binary, so halves such as 2.5 are hit exactly and no error builds up
    // over the eight steps.
    UIControllerEighthsTest() : UIControllerTest(0.125) {}
};

TEST_F(UIControllerTest, CreationPublishesTheHudAndWritesTheSkipFlag) {
    EXPECT_EQ(UIController::instance, hud);
    EXPECT_TRUE(hud->skipped);
    EXPECT_TRUE(LogHas(LogLevel::Error, "Skipped2True", "Canvas"));
    EXPECT_EQ(hud->totaldiamonds->text, "0");

    prefs.SetInt("diamonds", 450);
    // The total is read from the preferences on enabling, so a changed value shows after switching
    // the component off and on.
    hud->SetEnabled(false);
    hud->SetEnabled(true);
    EXPECT_EQ(hud->totaldiamonds->text, "450");

    // Gone with its object: nothing finds it afterwards.
    engine.Destroy(hud->Object());
    frames.Step();
    EXPECT_EQ(UIController::instance, nullptr);
}

TEST_F(UIControllerTest, InitShowsTheLevelNumbersTheScoreAndAnEmptyBar) {
    struct Case {
        int levelID, rings, score;
        const char *current, *next, *scoreText;
    };
    // The last case is the edge of the range: the level after INT_MAX is expected to wrap to the
    // smallest int.
    for (const Case& c : {Case{5, 30, 0, "5", "6", "0"}, Case{1, 12, 1234567, "1", "2", "1234567"},
                          Case{INT_MAX, 3, -7, "2147483647", "-2147483648", "-7"}}) {
        SCOPED_TRACE(c.current);
        // Start from a half-full bar, or a reset that did nothing would go unseen.
        hud->levelProgressImage->SetFillAmount(0.5f);
        hud->Init(c.levelID, c.rings, c.score);
        EXPECT_EQ(hud->totalPlatformsCount, c.rings);
        EXPECT_EQ(hud->currentLevelText->text, c.current);
        EXPECT_EQ(hud->nextLevelText->text, c.next);
        EXPECT_EQ(hud->scoreText->text, c.scoreText);
        EXPECT_EQ(hud->levelProgressImage->FillAmount(), 0.0f);
    }
}

TEST_F(UIControllerTest, EachSmashedRingAdvancesTheBarAndTheScore) {
    hud->Init(1, 30, 0);
    // The score text is refreshed from the game controller when the event arrives, so the score is
    // set first. The fill is the share of rings gone: index 29 of 30 gives (30 - 29) / 30, and
    // index 0 gives 30 / 30.
    game->score = 1;
    player->onPlayerDestructPlatform(&Ring(29)); // the top ring goes first
    EXPECT_NEAR(hud->levelProgressImage->FillAmount(), 1.0f / 30.0f, 1e-6f);
    EXPECT_EQ(hud->scoreText->text, "1");

    game->score = 30;
    player->onPlayerDestructPlatform(&Ring(0));
    EXPECT_EQ(hud->levelProgressImage->FillAmount(), 1.0f);
    EXPECT_EQ(hud->scoreText->text, "30");
}

TEST_F(UIControllerTest, FirstTouchHidesTheHintAndTheSettingsGroup) {
    // Opened first, because the fixture builds these two hidden and the check below would hold for
    // them without any work.
    hud->Privacy->SetActive(true);
    hud->Share->SetActive(true);
    player->onGameStarted();
    for (SceneObject* o : {hud->tapToPlayObject, hud->Settings, hud->Rate, hud->Privacy, hud->Share}) {
        EXPECT_FALSE(o->ActiveSelf()) << o->name;
    }
}

TEST_F(UIControllerTest, ADisabledHudNoLongerFollowsTheBall) {
    hud->Init(1, 10, 0);
    hud->SetEnabled(false);
    game->score = 4;
    // Had the handler still been attached, ring 5 of 10 would have filled half the bar and written
    // the score 4.
    player->onPlayerDestructPlatform(&Ring(5));
    player->onGameStarted();
    EXPECT_EQ(hud->levelProgressImage->FillAmount(), 0.0f);
    EXPECT_EQ(hud->scoreText->text, "0");
    EXPECT_TRUE(hud->tapToPlayObject->ActiveSelf());
    EXPECT_EQ(player->onPlayerDestructPlatform.Count(), 0u);
    EXPECT_EQ(player->onGameStarted.Count(), 0u);
}

// The offer lasts nine seconds: 8 is set at once, one digit goes each second until 0 at 8 s, and 0
// itself stays for a last second.
TEST_F(UIControllerTest, ReviveOfferCountsDownEachSecondThenGivesWayToTheResult) {
    game->score = 7;
    game->bestScore = 20;
    hud->ShowGameOverPanel(true);
    EXPECT_TRUE(hud->gameOverPanel->ActiveSelf());
    EXPECT_TRUE(hud->reviveGameOverPanel->ActiveSelf());
    EXPECT_FALSE(hud->defaultGameOverPanel->ActiveSelf());
    EXPECT_EQ(hud->reviveTimer->text, "8");
    EXPECT_FALSE(hud->skipReviveButton->ActiveSelf());

    for (int digit = 7; digit >= 0; --digit) {
        SCOPED_TRACE(digit);
        // One frame short of the second and then the frame itself, so a tick that comes early or
        // late by a single frame fails.
        frames.Run(FPS - 1);
        EXPECT_EQ(hud->reviveTimer->text, std::to_string(digit + 1));
        frames.Step();
        EXPECT_EQ(hud->reviveTimer->text, std::to_string(digit));
        // Revealed with the 3, 5 s into the offer, and never hidden again.
        EXPECT_EQ(hud->skipReviveButton->ActiveSelf(), digit <= 3);
    }
    frames.Run(FPS - 1);
    EXPECT_TRUE(hud->reviveGameOverPanel->ActiveSelf());
    frames.Step(); // 9 s
    EXPECT_FALSE(hud->reviveGameOverPanel->ActiveSelf());
    EXPECT_TRUE(hud->defaultGameOverPanel->ActiveSelf());
    EXPECT_TRUE(hud->gameOverPanel->ActiveSelf());
    EXPECT_EQ(hud->resultScoreText->text, "0");
    EXPECT_EQ(hud->bestScoreText->text, "20");
    frames.Run(FPS + 5);
    EXPECT_EQ(hud->resultScoreText->text, "7");
}

TEST_F(UIControllerTest, ARevivedBallStopsTheCountdownForGood) {
    hud->ShowGameOverPanel(true);
    frames.Run(2 * FPS);
    // Two seconds in, the digit is 6. Had the countdown gone on, the ten seconds run below would
    // have carried it past 0 and opened the result.
    hud->DisableReviveRoutine();
    hud->DisableGameOverPanel();
    frames.Run(10 * FPS);
    EXPECT_EQ(hud->reviveTimer->text, "6");
    EXPECT_FALSE(hud->gameOverPanel->ActiveSelf());
    EXPECT_FALSE(hud->defaultGameOverPanel->ActiveSelf());

    // The next death offers the revive again, from 8.
    hud->ShowGameOverPanel(true);
    EXPECT_EQ(hud->reviveTimer->text, "8");
    frames.Run(9 * FPS);
    EXPECT_TRUE(hud->defaultGameOverPanel->ActiveSelf());
}

TEST_F(UIControllerTest, DecliningTheReviveShowsTheResultAtOnceAndAsksForOneAdvert) {
    int adverts = 0;
    hud->onfailnothanks += [&adverts] { ++adverts; };
    game->score = 4;
    game->bestScore = 9;
    hud->ShowGameOverPanel(true);
    frames.Run(5 * FPS);
    ASSERT_TRUE(hud->skipReviveButton->ActiveSelf());

    hud->SkipRevive();
    EXPECT_FALSE(hud->reviveGameOverPanel->ActiveSelf());
    EXPECT_TRUE(hud->defaultGameOverPanel->ActiveSelf());
    EXPECT_EQ(hud->resultScoreText->text, "0");
    EXPECT_EQ(hud->bestScoreText->text, "9");
    EXPECT_EQ(adverts, 1);
    EXPECT_EQ(prefs.GetInt("ishopenow"), 10);
    EXPECT_FALSE(hud->skipped);
    EXPECT_TRUE(LogHas(LogLevel::Error, "SkippedFalse", "Canvas"));

    // The stopped countdown neither ticks on nor opens the result a second time.
    frames.Run(2 * FPS);
    EXPECT_EQ(hud->resultScoreText->text, "4");
    // With the two seconds above this is 12 s since the offer, past the 9 s at which a running
    // countdown would have reached 0 and switched panels; the timer still reads 3.
    frames.Run(5 * FPS);
    EXPECT_EQ(hud->reviveTimer->text, "3");
    EXPECT_EQ(hud->resultScoreText->text, "4");
    EXPECT_FALSE(hud->reviveGameOverPanel->ActiveSelf());
    EXPECT_EQ(adverts, 1);
    EXPECT_FALSE(hud->skipped);
}

TEST_F(UIControllerTest, CountUpRisesSteadilyAndEndsExactlyOnTheScore) {
    for (int score : {0, 7, 1000}) {
        SCOPED_TRACE(score);
        game->score = score;
        hud->ShowGameOverPanel(false);
        EXPECT_EQ(hud->resultScoreText->text, "0");
        int shown = 0;
        for (int frame = 1; frame <= FPS + 5; ++frame) {
            frames.Step();
            int now = std::stoi(hud->resultScoreText->text);
            EXPECT_GE(now, shown) << "frame " << frame;
            EXPECT_LE(now, score);
            // The text may reach the score before the second is over, since it is rounded: for 7,
            // frame 56 gives 7 * 56 / 60 = 6.53, shown as 7. The strict check therefore stops at
            // frame 54, where 6.3 still shows 6, and leaves out a score of 0, which has nothing
            // below it.
            if (frame < FPS - 5 && score > 0) {
                EXPECT_LT(now, score) << "frame " << frame; // it takes a second
            }
            shown = now;
        }
        EXPECT_EQ(hud->resultScoreText->text, std::to_string(score));
    }
}

// The value is the score times the elapsed part of the second, rounded with ties to even: 5 * 4/8
// = 2.5 shows 2, not 3, and 1 * 4/8 = 0.5 shows 0. Away from ties the nearest number wins, as 5 *
// 3/8 = 1.875 shows 2.
TEST_F(UIControllerEighthsTest, CountUpRoundsHalvesToTheEvenNeighbour) {
    struct Case {
        int score;
        std::vector<std::string> shown; // at each eighth of the second
    };
    for (const Case& c : {Case{5, {"1", "1", "2", "2", "3", "4", "4", "5"}},
                          Case{1, {"0", "0", "0", "0", "1", "1", "1", "1"}}}) {
        SCOPED_TRACE(c.score);
        game->score = c.score;
        hud->ShowGameOverPanel(false);
        std::vector<std::string> shown;
        for (int i = 0; i < 8; ++i) {
            frames.Step();
            shown.push_back(hud->resultScoreText->text);
        }
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(UIControllerTest, CountUpHoldsWhileTheGameIsPaused) {
    game->score = 100;
    hud->ShowGameOverPanel(false);
    frames.Run(FPS / 2);
    const std::string held = hud->resultScoreText->text;
    EXPECT_NE(held, "0");
    EXPECT_NE(held, "100");
    engine::Time::SetTimeScale(0.0f);
    frames.Run(3 * FPS);
    EXPECT_EQ(hud->resultScoreText->text, held);
    engine::Time::SetTimeScale(1.0f);
    // The 30 frames before the pause and 32 after make 62, two more than the second needs.
    frames.Run(FPS / 2 + 2);
    EXPECT_EQ(hud->resultScoreText->text, "100");
}

// Each click flips showbuttons at once but changes the objects 0.1 s later, with the state of that
// click: at frame 6 the group opens although the flag is already off again, and at frame 9 the
// second click closes it.
TEST_F(UIControllerTest, SettingsButtonsFollowTheClicksATenthOfASecondLater) {
    hud->OnSettingsClick(); // open
    EXPECT_TRUE(hud->showbuttons);
    frames.Run(3);          // 0.05 s
    hud->OnSettingsClick(); // close again
    EXPECT_FALSE(hud->showbuttons);
    frames.Run(2);
    EXPECT_FALSE(hud->Privacy->ActiveSelf());
    frames.Step(); // 0.1 s after the first click
    const std::vector<SceneObject*> group = {hud->Privacy, hud->Share, hud->soundSwitch, hud->musicSwitch,
                                             hud->vibrationSwitch};
    for (SceneObject* o : group) {
        EXPECT_TRUE(o->ActiveSelf()) << o->name;
    }
    frames.Run(3); // 0.15 s: the second click has its say
    for (SceneObject* o : group) {
        EXPECT_FALSE(o->ActiveSelf()) << o->name;
    }
    EXPECT_TRUE(hud->Rate->ActiveSelf());
    EXPECT_TRUE(hud->Settings->ActiveSelf());
}

TEST_F(UIControllerTest, RateAndPrivacyOpenTheirPages) {
    hud->OnRateClick();
    hud->OnPrivacyClick();
    EXPECT_EQ(device.OpenedUrls(), (std::vector<std::string>{hud->storeUrl, hud->privacyUrl}));
}

TEST_F(UIControllerTest, WinPanelNamesTheLevelCountingFromOne) {
    for (auto [index, label] : {std::pair{0, "Level 1"}, std::pair{98, "Level 99"}}) {
        game->currentLevelIndex = index;
        hud->ShowWinPanel();
        EXPECT_TRUE(hud->winPanel->ActiveSelf());
        EXPECT_EQ(hud->levelText->text, label);
    }
}

TEST_F(UIControllerTest, ScreenshotIsTheDrawnScreenWithoutItsButtons) {
    engine.screen = {540, 960};
    // Filled from inside ReadScreen, so it holds the flags at the instant the picture is taken,
    // not those before or after the frame.
    std::vector<bool> buttonsAtRead;
    screen.onRead = [&] {
        for (SceneObject* o : {hud->Rate, hud->Privacy, hud->Share, hud->soundSwitch, hud->musicSwitch,
                               hud->vibrationSwitch}) {
            buttonsAtRead.push_back(o->ActiveInHierarchy());
        }
    };
    hud->OnSettingsClick(); // the whole group open
    // With the next line this makes 12 frames, past the 6 that the group needs to open; otherwise
    // the buttons would be hidden simply because they had not opened yet.
    frames.Run(10);
    frames.Run(2);
    hud->OnShareClick();
    EXPECT_FALSE(std::filesystem::exists(Screenshot())); // not before the frame has been drawn
    frames.Step();
    EXPECT_EQ(screen.rendersAtRead, screen.renders); // read after this frame was drawn
    // Exactly six entries: all six buttons hidden, and the screen read once.
    EXPECT_EQ(buttonsAtRead, (std::vector<bool>(6, false)));
    EXPECT_FALSE(hud->Rate->ActiveSelf());
    EXPECT_EQ(engine.log.CountAtLeast(LogLevel::Exception), 0u);

    const std::string png = platform::testing::ReadFileBytes(Screenshot());
    ASSERT_FALSE(png.empty());
    int w = 0, h = 0, channels = 0;
    // Asking for 0 channels keeps the file's own count, so the stride of 3 used below holds when
    // the channel check passes. The buffer belongs to the test until stbi_image_free.
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()),
                                            static_cast<int>(png.size()), &w, &h, &channels, 0);
    ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    EXPECT_EQ(channels, 3); // no alpha
    // The file's first row is the top of the screen.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{539, 0}, std::pair{0, 959}, std::pair{271, 480}}) {
        // Screen rows count from the bottom and PNG rows from the top: screen row 0 is file row
        // 959, so pixel (539, 0) starts at byte (959 * 540 + 539) * 3. Pattern values wrap at 256,
        // so x 539 is stored as 27.
        const stbi_uc* p = pixels + (static_cast<std::size_t>(h - 1 - y) * w + x) * 3;
        auto expected = uitest::FakeScreen::Pattern(x, y);
        EXPECT_EQ((std::array<stbi_uc, 3>{p[0], p[1], p[2]}), expected) << x << "," << y;
    }
    stbi_image_free(pixels);
}

TEST_F(UIControllerTest, ScreenshotIsNotWrittenWhenTheScreenCannotBeRead) {
    // ReadScreen then returns false before filling the buffer; the controller must log that and
    // leave no file.
    screen.readable = false;
    hud->OnShareClick();
    frames.Step();
    EXPECT_FALSE(std::filesystem::exists(Screenshot()));
    EXPECT_EQ(engine.log.Count(LogLevel::Error), 2u); // "Skipped2True" and the reason
    EXPECT_TRUE(engine.log.Contains("cannot read the screen back"));
}

TEST_F(UIControllerTest, AFailedScreenshotWriteIsReportedNotSwallowed) {
    const std::string blocker = folder / "blocker";
    platform::testing::WriteFileBytes(blocker, "a file where the cache folder should be");
    // The cache folder lies below a plain file, so it cannot be created and the write has to fail.
    platform::FakeDevice brokenCache(platform::Platform::Headless, folder / "data", blocker + "/cache");
    platform::Device::SetCurrent(&brokenCache);
    engine.screen = {4, 4};
    hud->OnShareClick();
    frames.Step();
    EXPECT_EQ(engine.log.Count(LogLevel::Exception), 1u);
    EXPECT_TRUE(engine.log.Contains("screenshot not saved"));
    EXPECT_TRUE(engine.log.Contains(blocker));
    // Put back before brokenCache goes out of scope, as the current device points to that local
    // and the engine is shut down only after the test body.
    platform::Device::SetCurrent(&device);
}

} // namespace
