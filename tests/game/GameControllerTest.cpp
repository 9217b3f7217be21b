/*
 * Checks the controller that takes a level from its start to a win or a game over, by the traces
 * it leaves in the preference store, the analytics events and the tower. A test fills the store
 * first and calls Start afterwards, because the level start reads the stored level and scores in
 * the frame that Start runs. GameOver, WinGame and SetScore are then called as statics and reach
 * the controller that Start made. The tuning loader is checked apart from this, without a scene,
 * on the shipped file and on a table of bad ones.
 */
#include "game/GameController.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "TowerFixture.h"
#include "game/LevelController.h"
#include "game/Pool.h"
#include "game/ProjectData.h"

using namespace engine;
using ringfall::GameController;
using ringfall::LevelController;

namespace {

class GameControllerTest : public gametest::TowerTest {
protected:
    // The Game scene's flow controller and tower over a database of `levels` levels; the level starts at the
    // first frame.
    GameController& Start(int levels, int rings = 5) {
        db = Database(levels, rings);
        auto& tower = engine.CreateObject("Tower");
        auto& lc = tower.AddComponent<LevelController>();
        lc.platformsContainer = &engine.CreateObject("Container", &tower.GetTransform()).GetTransform();
        lc.pillarTransform = &engine.CreateObject("Pillar", &tower.GetTransform()).GetTransform();
        auto& gc = engine.CreateObject("GameController").AddComponent<GameController>();
        // The links go in before the frame below, because the level starts in that frame and
        // already needs the tower, the database and the materials.
        gc.levelController = &lc;
        gc.levelDatabase = db.get();
        gc.projectData = &projectData;
        gc.defaultPlatformMaterial = &defaultMaterial;
        gc.obstaclePlatformMaterial = &obstacleMaterial;
        frames.Step();
        return gc;
    }

    // The controller gets plain pointers to these two, so the fixture owns them and they outlive
    // the body of a test.
    std::unique_ptr<ringfall::LevelDatabase> db;
    ringfall::ProjectData projectData;
};

TEST_F(GameControllerTest, LevelStartReadsTheStoreBuildsTheTowerAndStartsTheSpin) {
    prefs.SetInt("lastLevel", 3);
    prefs.SetInt("playerScore", 12);
    prefs.SetInt("playerBestScore", 40);
    prefs.SetInt("isrevivevideo", 1);
    GameController& gc = Start(10, 7);
    EXPECT_EQ(GameController::CurrentLevelIndex(), 3);
    EXPECT_EQ(GameController::Score(), 12);
    EXPECT_EQ(GameController::BestScore(), 40);
    EXPECT_EQ(prefs.GetInt("itsforshop"), 3);
    // The fallback of -1 tells a stored 0 from a missing key, so this proves that the level start
    // wrote the reset.
    EXPECT_EQ(prefs.GetInt("isrevivevideo", -1), 0);
    EXPECT_EQ(analytics.Events(), (std::vector<std::string>{"LevelStarted3"}));
    EXPECT_EQ(gc.levelController->PlatformsQueueCount(), 7);
    EXPECT_FLOAT_EQ(gc.levelController->rotateSpeed, 60.0f);
    EXPECT_EQ(gc.PlatformPool()->name, "Platform");
    EXPECT_EQ(gc.PlatformPool()->pooledObjects.size(), 20u);
    EXPECT_EQ(GameController::DefaultPlatformMaterial(), &defaultMaterial);
    // A press and its release must both leave the spin at the 60 set by the level start.
    gc.OnPlayerDown(true);
    gc.OnPlayerDown(false);
    EXPECT_FLOAT_EQ(gc.levelController->rotateSpeed, 60.0f);
}

// The event and "itsforshop" carry the stored number as it was found, while the level played and
// "lastLevel" both become 0.
TEST_F(GameControllerTest, StoredLevelOutOfRangeRestartsAtTheFirstLevel) {
    struct Case {
        int levels, stored;
    };
    // 99 is refused even though 120 levels exist, so the length of the list is not the only limit.
    // 10 is one past the end of ten levels, and -4 lies before the list.
    for (Case c : {Case{120, 99}, Case{10, 10}, Case{10, -4}}) {
        SCOPED_TRACE("levels " + std::to_string(c.levels) + ", stored " + std::to_string(c.stored));
        // Each round needs an empty store and event list, as the events are compared whole.
        prefs.DeleteAll();
        analytics.Clear();
        prefs.SetInt("lastLevel", c.stored);
        GameController& gc = Start(c.levels, 3);
        EXPECT_EQ(analytics.Events(), (std::vector<std::string>{"LevelStarted" + std::to_string(c.stored)}));
        EXPECT_EQ(GameController::CurrentLevelIndex(), 0);
        EXPECT_EQ(gc.CurrentLevel(), &db->levels[0]);
        EXPECT_EQ(prefs.GetInt("lastLevel", -1), 0);
        EXPECT_EQ(prefs.GetInt("itsforshop", -1), c.stored); // written before the range check
        // The old controllers point into db, which the next Start replaces, so they go first and a
        // frame runs without them.
        engine.Destroy(gc.Object());
        engine.Destroy(gc.levelController->Object());
        frames.Step();
    }
}

// The score is cleared in the store but kept in memory. The best score only rises: 15 replaces 10,
// and the later 3 leaves 15 in place.
TEST_F(GameControllerTest, GameOverKeepsTheBestScoreAndReportsTheLevel) {
    prefs.SetInt("lastLevel", 2);
    prefs.SetInt("playerBestScore", 10);
    Start(5);
    GameController::SetScore(15);
    GameController::GameOver();
    EXPECT_EQ(prefs.GetInt("playerBestScore"), 15);
    EXPECT_EQ(GameController::BestScore(), 15);
    EXPECT_EQ(prefs.GetInt("playerScore", -1), 0);
    EXPECT_EQ(GameController::Score(), 15); // the panel shows it and a revive goes on with it
    EXPECT_EQ(analytics.Events().back(), "LevelFailed2");
    GameController::SetScore(3);
    GameController::GameOver();
    EXPECT_EQ(prefs.GetInt("playerBestScore"), 15);
}

// A win stores the score for the next level, so 25 stays in "playerScore" where a game over would
// write 0. The best score stays 10 although 25 beats it. The event names the finished level 4, not
// the 5 just stored.
TEST_F(GameControllerTest, WinCarriesTheScoreAndAdvancesTheLevelButNotTheBest) {
    prefs.SetInt("lastLevel", 4);
    prefs.SetInt("playerBestScore", 10);
    Start(10);
    GameController::SetScore(25);
    GameController::WinGame();
    EXPECT_EQ(prefs.GetInt("playerScore"), 25);
    EXPECT_EQ(prefs.GetInt("lastLevel"), 5);
    EXPECT_EQ(prefs.GetInt("ishopenow"), 10);
    EXPECT_EQ(prefs.GetInt("playerBestScore"), 10);
    EXPECT_EQ(analytics.Events().back(), "LevelCompleted4");
}

TEST_F(GameControllerTest, EndsVibrateOnlyOnAndroid) {
    Start(3);
    GameController::GameOver();
    GameController::WinGame();
    EXPECT_EQ(device.VibrationCount(), 0u);
}

// Once its controller is destroyed, a static call must throw instead of reaching the dead object.
TEST_F(GameControllerTest, StaticsReachNoControllerOfAnUnloadedScene) {
    GameController& gc = Start(3);
    engine.Destroy(gc.Object());
    frames.Step();
    EXPECT_THROW(GameController::GameOver(), std::logic_error);
}

TEST(ProjectDataTest, ShippedTuningLoadsAndBadFilesAreRefusedWithTheField) {
    ringfall::ProjectData d = ringfall::LoadProjectData(std::string(RINGFALL_CONTENT_DIR) + "/project.json");
    EXPECT_EQ(d.comboStartColums, 2);
    EXPECT_EQ(d.comboRequireColums, 20);
    EXPECT_FLOAT_EQ(d.comboActiveTime, 2.5f);
    EXPECT_EQ(d.destructAudioClipName, "smash.ogg");

    struct Case {
        const char* text;
        const char* fragment;
    };
    // Each text pairs with a part of the message it must cause. 1e39 fits a double but not a
    // float, while 1e400 fits neither and is caught during parsing. Its column 20 is where the
    // number begins, counted from 1: the quoted name fills 1 to 17, then come the colon and a
    // space.
    const Case cases[] = {
        {"{", "not valid JSON"},
        {"[]", "the top level must be an object"},
        {R"({"comboStartColums": "two"})", "'comboStartColums' must be a whole number"},
        {R"({"comboActiveTime": 0})", "'comboActiveTime' must be a positive number"},
        {R"({"combo": 1})", "unknown field 'combo'"},
        // Wider than an int: refused rather than wrapped into range (4294967297 would read as 1).
        {R"({"comboRequireColums": 4294967297})",
         "'comboRequireColums' is 4294967297, expected a whole number from -2147483648 to 2147483647"},
        {R"({"showInterstitialDelay": -2147483649})", "'showInterstitialDelay' is -2147483649, expected"},
        {R"({"comboStartColums": 18446744073709551615})", "'comboStartColums' is 18446744073709551615"},
        {R"({"comboActiveTime": 1e39})", "'comboActiveTime' is 1e+39, too large for a float"},
        {"{\n\"comboActiveTime\": 1e400}",
         "line 2, column 20 (at \"comboActiveTime\"): the number 1e400 is too large for a double"},
    };
    std::string path = ::testing::TempDir() + "/project.json";
    for (const Case& c : cases) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the loader opens the path.
        std::ofstream(path) << c.text;
        try {
            ringfall::LoadProjectData(path);
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const ringfall::ProjectDataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
            // The message must name the file as well as the fault.
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos);
        }
    }
    // The name ends in .json like a real file, so only a look at what the path is can refuse it.
    const std::string folder = ::testing::TempDir() + "/project-folder.json";
    std::filesystem::create_directories(folder);
    try {
        ringfall::LoadProjectData(folder);
        ADD_FAILURE() << "accepted a folder";
    } catch (const ringfall::ProjectDataError& e) {
        EXPECT_EQ(std::string(e.what()), folder + ": is a folder, not a file");
    }
}

} // namespace
