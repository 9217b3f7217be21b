// The ball's play, scene by scene: holds, releases, the grace window, the combo, death, revive and the win.
// Frame numbers count from the press (see Through).
#include <algorithm>

#include "PlayFixture.h"
#include "engine/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace scenario {
namespace {

const std::string N = "00000000"; // a normal ring
const std::string X = "11111111"; // a ring of obstacles all round

TEST_F(PlayTest, AnObstacleUnderTheFirstStepKillsWithoutAGraceWindow) {
    Play({X, N});
    Press();
    Through(2);
    EXPECT_TRUE(Ball()->isEnabled);
    Through(3); // the first probe
    EXPECT_FALSE(Ball()->isEnabled);
    EXPECT_FALSE(Ball()->playerTransform->Object().ActiveSelf());
    EXPECT_TRUE(Ball()->playerDestructedModel->ActiveSelf());
    EXPECT_EQ(Standing(), 2);
    EXPECT_EQ(analytics.Events().back(), "LevelFailed0");
    EXPECT_FALSE(Ball()->IsSmashLoopRunning());
}

TEST_F(PlayTest, HoldingSmashesOneRingPerStep) {
    Play({N, N, N, N, N});
    Press();
    Through(5);
    EXPECT_EQ(Standing(), 5);
    Through(6); // probed at 3, landed at 6
    EXPECT_EQ(Standing(), 4);
    EXPECT_EQ(ringfall::GameController::Score(), 1);
    Through(9);
    EXPECT_EQ(Standing(), 3);
    EXPECT_EQ(ringfall::GameController::Score(), 2);
}

// Coins stop at the 32-bit limit, and so does the score: a smash at the limit keeps it there, never wrapping
// to a negative score that would be stored and shown.
TEST_F(PlayTest, TheScoreStopsAtTheLargestIntAndSoDoesTheBest) {
    prefs.SetInt("playerScore", 2147483646);
    Play({N, N, N, N, X});
    Press();
    Through(6);
    EXPECT_EQ(ringfall::GameController::Score(), 2147483647);
    Through(12); // two more rings smashed
    EXPECT_EQ(Standing(), 2);
    EXPECT_EQ(ringfall::GameController::Score(), 2147483647);
    Through(40); // onto the obstacles, which end the game and keep the best
    ASSERT_FALSE(Ball()->isEnabled);
    EXPECT_EQ(ringfall::GameController::BestScore(), 2147483647);
    EXPECT_EQ(prefs.GetInt("playerBestScore"), 2147483647);
}

struct GraceCase {
    int releaseAt; // frame after the press at which the release applies
    bool survives;
};

class GraceWindowTest : public PlayTest, public ::testing::WithParamInterface<GraceCase> {};

// The first ring lands at 6 and the probe of the same frame finds the obstacle ring: the grace window looks
// at the touch at 6, 7 and 8, and the ball dies at 9.
TEST_P(GraceWindowTest, ReleasingWithinOneStepOfTheObstacleSaves) {
    Play({N, X, N});
    Press();
    Through(GetParam().releaseAt - 1);
    Release();
    Through(20);
    EXPECT_EQ(Ball()->isEnabled, GetParam().survives);
    EXPECT_EQ(Standing(), 2); // the obstacle ring stands either way
}

INSTANTIATE_TEST_SUITE_P(Releases, GraceWindowTest,
                         ::testing::Values(GraceCase{6, true}, GraceCase{7, true}, GraceCase{8, true},
                                           GraceCase{9, false}));

TEST_F(PlayTest, ReleaseDuringADescentStillSmashesThatRingAndBulgesAnObstacleBelow) {
    Play({N, N, X, N});
    Press();
    Through(7); // the first ring is gone, the drop onto the second began at 6
    ASSERT_EQ(Standing(), 3);
    Release();
    Through(9); // the drop lands
    EXPECT_EQ(Standing(), 2);
    EXPECT_EQ(Ball()->destructInARow, 2);
    // Two rings in the hold and an obstacle under the ball: the obstacle ring bulges, the ball lives.
    ringfall::Platform* below = Tower().NextPlatform();
    float widest = 1;
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        widest = std::max(widest, below->GetTransform().LocalScale().x);
    }
    EXPECT_GT(widest, 1.3f);
    EXPECT_TRUE(Ball()->isEnabled);
}

TEST_F(PlayTest, PressAndReleaseInOneFrameEndTheLoopWithoutADrop) {
    Play({N, N});
    Press();
    Release();
    Through(10);
    EXPECT_EQ(Standing(), 2);
    EXPECT_EQ(Ball()->destructInARow, 0);
    EXPECT_FALSE(Ball()->IsSmashLoopRunning());
    EXPECT_FALSE(Ball()->mouseDown);
}

TEST_F(PlayTest, TheReachedComboSmashesObstacles) {
    Rings rings(30, N);
    rings.insert(rings.end(), {X, X, X});
    rings.insert(rings.end(), 5, N);
    Play(rings);
    Press();
    Through(6 + 3 * 1); // two rings
    EXPECT_FALSE(Ball()->comboObject->ActiveSelf());
    Through(6 + 3 * 2); // the third ring of the hold shows the bar
    EXPECT_TRUE(Ball()->comboObject->ActiveSelf());
    EXPECT_FALSE(Ball()->isComboReached);
    Through(6 + 3 * 20); // 21 rings
    EXPECT_FALSE(Ball()->isComboReached);
    Through(6 + 3 * 21); // the 22nd fills it
    EXPECT_TRUE(Ball()->isComboReached);
    Through(6 + 3 * 32); // 33 rings: the three obstacle rings too
    EXPECT_TRUE(Ball()->isEnabled);
    EXPECT_EQ(Standing(), 5);
}

TEST_F(PlayTest, TheLastRingWinsOnceAndStopsInput) {
    Play({N, N});
    Press();
    Through(9);
    EXPECT_EQ(Standing(), 0);
    EXPECT_FALSE(Ball()->isEnabled);
    EXPECT_EQ(std::count(analytics.Events().begin(), analytics.Events().end(), "LevelCompleted0"), 1);
    EXPECT_EQ(prefs.GetInt("lastLevel"), 1);
    EXPECT_EQ(prefs.GetInt("playerScore"), 2);
    Press();
    Through(12);
    EXPECT_FALSE(Ball()->mouseDown);
    EXPECT_FALSE(Ball()->IsSmashLoopRunning());
    EXPECT_EQ(std::count(analytics.Events().begin(), analytics.Events().end(), "LevelCompleted0"), 1);
}

TEST_F(PlayTest, ReviveRestoresTheBallWhereItDiedWithTheRingsUnchanged) {
    Play({N, X, N});
    Press();
    Through(9); // one ring smashed, then the grace window runs out
    ASSERT_FALSE(Ball()->isEnabled);
    engine::Vector3 diedAt = Ball()->playerTransform->Position();
    Release();
    Frames(30); // the shards fly
    prefs.SetInt("diamonds", 300);
    ringfall::GameController::newinstance->reviveoncoins();
    EXPECT_EQ(prefs.GetInt("diamonds", -1), 0);
    EXPECT_TRUE(Ball()->isEnabled);
    EXPECT_TRUE(Ball()->playerTransform->Object().ActiveSelf());
    EXPECT_FALSE(Ball()->playerDestructedModel->ActiveSelf());
    EXPECT_EQ(Ball()->playerTransform->Position(), diedAt);
    EXPECT_EQ(Standing(), 2);
    // A new hold starts from zero: the obstacle still under the ball kills at the first probe.
    Press();
    Through(3);
    EXPECT_FALSE(Ball()->isEnabled);
}

TEST_F(PlayTest, ACoinReviveWithoutEnoughCoinsIsRefused) {
    Play({X, N});
    Press();
    Through(3);
    ASSERT_FALSE(Ball()->isEnabled);
    prefs.SetInt("diamonds", 299);
    ringfall::GameController::newinstance->reviveoncoins();
    EXPECT_FALSE(Ball()->isEnabled);
    EXPECT_EQ(prefs.GetInt("diamonds"), 299);
    ASSERT_FALSE(engine.log.Entries().empty());
    EXPECT_EQ(engine.log.Entries().back().message, "A");
}

// The notice replaces the coin button and the "or" for the offer that refused it, with the countdown running
// on; the next offer, after a revive by video, starts with the coin button again.
TEST_F(PlayTest, TheNotEnoughCoinsNoticeLastsForTheOfferThatRefusedTheCoinRevive) {
    Play({X, N});
    auto shown = [this] {
        std::string names;
        for (const char* name : {"NotEnoughCash", "ReviveCoinsButton", "OrText", "ReviveVideoButton"}) {
            names += engine.Find(name) != nullptr ? std::string(names.empty() ? "" : " ") + name : "";
        }
        return names;
    };
    Press();
    Through(3);
    ASSERT_FALSE(Ball()->isEnabled);
    Release();
    EXPECT_EQ(shown(), "ReviveCoinsButton OrText ReviveVideoButton");
    prefs.SetInt("diamonds", 299);
    ringfall::GameController::newinstance->reviveoncoins();
    EXPECT_EQ(shown(), "NotEnoughCash ReviveVideoButton");
    Frames(60);
    EXPECT_EQ(shown(), "NotEnoughCash ReviveVideoButton");
    EXPECT_EQ(engine.Find("ReviveTimer")->GetComponent<engine::Text>()->text, "7");

    // The video revive, then the obstacle still under the ball kills at the first probe of the next hold.
    ringfall::GameController::newinstance->ReviveAdsButton();
    EXPECT_EQ(shown(), "");
    Frames(5);
    Press();
    Through(3);
    ASSERT_FALSE(Ball()->isEnabled);
    EXPECT_EQ(shown(), "ReviveCoinsButton OrText ReviveVideoButton");
    EXPECT_EQ(engine.Find("ReviveTimer")->GetComponent<engine::Text>()->text, "8");
    // Refused again, the notice comes back.
    ringfall::GameController::newinstance->reviveoncoins();
    EXPECT_EQ(shown(), "NotEnoughCash ReviveVideoButton");
}

TEST_F(PlayTest, ASecondPressStopsTheEarlierLoop) {
    Play({N, N, N, N, N, N});
    Press();
    Through(7); // one ring smashed, the next drop under way
    Release();
    Through(8);
    Press(); // again, before the earlier loop's next probe
    Through(12);
    // One loop steps: the rings go one per step, not two.
    int standingAfterFirstProbe = Standing();
    Through(15);
    EXPECT_EQ(Standing(), standingAfterFirstProbe - 1);
}

TEST_F(PlayTest, ATouchOnTheUiBeforeTheFirstPressDoesNotStartTheGame) {
    Play({N, N, N, N});
    // A button in the middle of the screen, as the HUD's would be.
    engine::SceneObject* canvas = engine.Find("HUD");
    ASSERT_NE(canvas, nullptr);
    auto& button = engine.CreateObject("Button", &canvas->GetTransform());
    button.AddComponent<engine::RectTransform>().sizeDelta = {400, 400};
    button.AddComponent<engine::Image>();
    float restY = BallY();

    Press({540, 960});
    Through(12);
    EXPECT_FALSE(Ball()->isGameStarted);
    EXPECT_FALSE(Ball()->mouseDown);
    EXPECT_EQ(Standing(), 4);
    EXPECT_FLOAT_EQ(BallY(), restY);
    Release();
    Frames(1);

    // One ring a hold: the release applies in the frame of the landing, before the loop's next probe.
    Press({540, 200}); // below the button: the game starts
    Through(5);
    Release();
    Through(6);
    EXPECT_TRUE(Ball()->isGameStarted);
    EXPECT_EQ(Standing(), 3);
    Press({540, 960}); // now a touch on the button plays too
    Through(5);
    Release();
    Through(6);
    EXPECT_EQ(Standing(), 2);
}

TEST_F(PlayTest, PressingAndReleasingLeaveTheSpinAtSixty) {
    Play({N, N, N});
    Press();
    Through(2);
    EXPECT_FLOAT_EQ(Tower().rotateSpeed, 60.0f);
    Release();
    Through(4);
    EXPECT_FLOAT_EQ(Tower().rotateSpeed, 60.0f);
}

} // namespace
} // namespace scenario
