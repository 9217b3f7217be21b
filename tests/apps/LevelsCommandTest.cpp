// The tools for the people who build levels: `ringfall levels preview` and `stats`, the content reload of a
// debug build and the debug overlay, each run in process on small level files of their own.
#include "apps/runner/LevelsCommand.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <unistd.h>

#include "PngPicture.h"
#include "app/PreferenceKeys.h"
#include "apps/host/Application.h"
#include "apps/host/Autoplay.h"
#include "apps/host/ContentReload.h"
#include "apps/runner/LevelStats.h"
#include "apps/runner/Screenshot.h"
#include "engine/audio/VirtualAudioBackend.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "scenes/DebugOverlay.h"
#include "scenes/GameContent.h"
#include "tests/support/FrameSteps.h"
#include "tools/levelgen/LevelGenerator.h"

namespace fs = std::filesystem;

namespace {

// A fragment without outer braces, which LevelFile wraps. It fixes eight segments a ring, so the
// ring strings in these files have eight characters.
const std::string RING_TYPES =
    R"("levelPlatformTypes": [{"name": "Eight", "elementsAmount": 8, "templateId": "ring8"}])";
// Rings of pure red on a pure blue background: a picture's colours say which is which.
const std::string RED_ON_BLUE =
    R"("levelColorPresets": [{"name": "Test", "startColor": [1, 0, 0, 1], "endColor": [1, 0, 0, 1],
        "cameraStartColor": [0, 0, 1, 1], "cameraEndColor": [0, 0, 1, 1]}])";

// Two rings "a" and "b" become ["a", "b"], and no rings become []. Nothing is escaped, so the
// strings must hold no quotes or backslashes.
std::string Rings(const std::vector<std::string>& rings) {
    std::string out = "[";
    for (std::size_t i = 0; i < rings.size(); ++i) {
        out += (i > 0 ? ", \"" : "\"") + rings[i] + "\"";
    }
    return out + "]";
}

// Each inner list is one level, and the first is level 1 to the commands. Every level uses type 0,
// the only entry of RING_TYPES.
std::string LevelFile(const std::vector<std::vector<std::string>>& levels) {
    std::string out = "{" + RING_TYPES + ", " + RED_ON_BLUE + ", \"levels\": [";
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // The std::string around the literal is needed: the choice before it yields a plain char
        // pointer, and two of those cannot be added.
        out += (i > 0 ? ", " : "") + std::string("{\"levelPlatformTypeID\": 0, \"levelPlatformsData\": ") +
               Rings(levels[i]) + "}";
    }
    return out + "]}";
}

// Rings without obstacles: '0' is a normal segment and '1' an obstacle. Tests overwrite single
// entries to place obstacles where they want them.
std::vector<std::string> Clear(int count) {
    return std::vector<std::string>(static_cast<std::size_t>(count), "00000000");
}

struct CommandRun {
    int code;
    std::string out;
    std::string err;
};

// Runs the command in this process with string streams in place of the terminal, so a test can
// check the exit code, the output and the errors separately.
CommandRun Levels(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    int code = runner::RunLevelsCommand(args, out, err);
    return {code, out.str(), err.str()};
}

class LevelsCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name and the process id make the folder unique, so tests run side by side in
        // several processes do not delete each other's files.
        dir = fs::temp_directory_path() /
              ("ringfall-levels-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(::getpid()));
        // Process ids are reused, so a folder left by a run that was cut short may already be
        // here.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Write(const std::string& name, const std::string& text) {
        fs::path p = dir / name;
        // The stream is a temporary, closed at the end of this statement, so the text is in the
        // file before the path is handed to a command.
        std::ofstream(p, std::ios::trunc) << text;
        return p.string();
    }

    fs::path dir;
};

// Red must be more than double each other channel and above 60, which keeps near-black out: (200,
// 90, 90) passes, (120, 60, 60) does not.
bool Reddish(std::array<int, 3> p) {
    return p[0] > 60 && p[0] > 2 * p[1] && p[0] > 2 * p[2];
}

TEST_F(LevelsCommandTest, PreviewDrawsTheWholeTowerInTheLevelsColours) {
    // Two levels of different height, with the second one asked for, so that the level number has
    // to be counted from 1 to draw the tall tower.
    std::string file = Write("levels.json", LevelFile({Clear(12), Clear(30)}));
    fs::path png = dir / "tower.png";
    CommandRun r = Levels({"preview", "2", "--out", png.string(), "--file", file});
    ASSERT_EQ(r.code, 0) << r.err;
    apptest::Picture picture = apptest::ReadPng(png).value_or(apptest::Picture{});
    ASSERT_EQ(picture.width, runner::SCREENSHOT_WIDTH);
    ASSERT_EQ(picture.height, runner::SCREENSHOT_HEIGHT);
    // The rings down the middle, beside the pillar, from near the top of the picture to near its bottom, red
    // where the fog toward the bottom has not yet blended them into the background: the blue the preset
    // gives the camera, with no interface over it.
    const std::array<int, 3> background = picture.At(4, picture.height / 2);
    // True where the column 70 pixels left of the middle differs from the background by more than
    // 60, summed over the three channels. Pure red against pure blue gives 510, so even a strongly
    // fogged ring still counts.
    auto tower = [&](int y) {
        const std::array<int, 3> p = picture.At(picture.width / 2 - 70, y);
        return std::abs(p[0] - background[0]) + std::abs(p[1] - background[1]) +
                   std::abs(p[2] - background[2]) >
               60;
    };
    // Minus one means that no ring was seen; the checks below then fail at their first line.
    int firstRing = -1;
    int lastRing = -1;
    int redRows = 0;
    for (int y = 0; y < picture.height; ++y) {
        if (tower(y)) {
            firstRing = firstRing < 0 ? y : firstRing;
            lastRing = y;
        }
        // Counted apart from the tower rows, because a ring deep in the fog can still differ from
        // the background without being red any more.
        redRows += Reddish(picture.At(picture.width / 2 - 70, y)) ? 1 : 0;
    }
    // Above zero rules out both a picture with no tower and a tower cut off by the top edge.
    EXPECT_GT(firstRing, 0);
    EXPECT_LT(firstRing, picture.height / 4);
    EXPECT_GT(lastRing, picture.height * 3 / 4);
    EXPECT_LT(lastRing, picture.height - 5); // the bottom ring inside the picture
    EXPECT_GT(redRows, picture.height / 4);
    EXPECT_GT(background[2], 2 * background[0]) << "not the background's blue at the side";
}

TEST_F(LevelsCommandTest, PreviewRefusesWhatItCannotDraw) {
    std::string good = Write("levels.json", LevelFile({Clear(12)}));
    std::string broken = Write("broken.json", "{\"levels\": [");
    std::string out = (dir / "x.png").string();
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string message;
    };
    // The exit codes fall into two groups: 2 for arguments that are wrong in themselves, 1 for a
    // well-formed request that fails on the level, the file or the writing.
    const Case cases[] = {
        {{"preview", "2", "--out", out, "--file", good},
         1,
         "level 2 is not in " + good + ", which holds levels 1 to 1"},
        {{"preview", "0", "--out", out, "--file", good}, 2, "must be a whole number from 1, found '0'"},
        {{"preview", "x1", "--out", out}, 2, "found 'x1'"},
        {{"preview", "1", "--file", good}, 2, "needs a level N and --out FILE.png"},
        {{"preview", "1", "--out"}, 2, "--out needs a value"},
        {{"preview", "1", "--out", out, "--file", broken}, 1, broken + ": "},
        {{"preview", "1", "--out", out, "--file", (dir / "none.json").string()}, 1, "none.json"},
        {{"preview", "1", "--out", (dir / "no" / "such" / "x.png").string(), "--file", good},
         1,
         "cannot write"},
    };
    for (const Case& c : cases) {
        CommandRun r = Levels(c.args);
        EXPECT_EQ(r.code, c.code) << c.args[1] << " " << r.err;
        // Only a part of the message is looked for, so the wording around it may change.
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // Checked once after all the cases: none of the refusals may leave a picture behind.
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(LevelsCommandTest, StatsPrintsEachLevelsShapeAndTheBotsResult) {
    // Level 2: one obstacle run the bot must let go for; level 3: a ring with no normal segment stops it.
    std::vector<std::string> second = Clear(14);
    // Two rings with three obstacles each make 6 of 14 * 8 = 112 segments, the 5.4% expected
    // below.
    second[6] = "11100000";
    second[7] = "11100000";
    std::vector<std::string> third = Clear(12);
    // All eight segments of one ring, 8 of 12 * 8 = 96, give 8.3%, and no turn of the tower offers
    // a way through.
    third[5] = "11111111";
    std::string file = Write("levels.json", LevelFile({Clear(12), second, third}));

    // The range includes both ends and leaves out level 3, which would otherwise change the exit
    // code.
    CommandRun r = Levels({"stats", file, "--levels", "1-2"});
    EXPECT_EQ(r.code, 0) << r.err;
    // The number of frames is left open, since it shifts with any change to the play; the shape,
    // the result and the tries are fixed.
    std::regex line1("level 1: rings=12 obstacles=0\\.0% bot=won tries=1 frames=[0-9]+\n");
    std::regex line2("level 2: rings=14 obstacles=5\\.4% bot=won tries=1 frames=[0-9]+\n");
    std::istringstream lines(r.out);
    std::string a, b;
    std::getline(lines, a);
    std::getline(lines, b);
    // getline drops the line break, so it is put back for the pattern.
    EXPECT_TRUE(std::regex_match(a + "\n", line1)) << r.out;
    EXPECT_TRUE(std::regex_match(b + "\n", line2)) << r.out;
    // A third line would mean that a level outside the range was played.
    EXPECT_FALSE(std::getline(lines, a)) << r.out;

    CommandRun stalled = Levels({"stats", file, "--levels", "3"});
    // Exit code 3 sets a level the bot could not finish apart from a bad file (1) and bad
    // arguments (2).
    EXPECT_EQ(stalled.code, 3);
    EXPECT_EQ(stalled.out, "level 3: rings=12 obstacles=8.3% bot=not finished\n");
}

TEST_F(LevelsCommandTest, StatsRefusesABadFileOrRange) {
    std::string file = Write("levels.json", LevelFile({Clear(12)}));
    EXPECT_EQ(Levels({"stats", (dir / "none.json").string()}).code, 1);
    // Well-formed but beyond the file's single level, hence 1; the reversed range 3-2 is wrong
    // whatever the file holds, hence 2.
    CommandRun outside = Levels({"stats", file, "--levels", "1-4"});
    EXPECT_EQ(outside.code, 1);
    EXPECT_NE(outside.err.find("holds levels 1 to 1"), std::string::npos) << outside.err;
    EXPECT_EQ(Levels({"stats", file, "--levels", "3-2"}).code, 2);
    EXPECT_EQ(Levels({"stats"}).code, 2);
}

TEST(LevelStats, TheLastAttemptOfALevelIsItsResult) {
    std::map<int, runner::BotResult> results =
        runner::ReadBotLines("level 4: lost score=3 rings=3 frames=90\n"
                             "[info] noise\n"
                             "level 4: lost score=1 rings=1 frames=40\n"
                             "level 4: won score=20 rings=20 frames=300\n"
                             "level 5: lost score=2 rings=2 frames=50\n"
                             "level six: won\n");
    // The size is settled before the lookups, because operator[] on a map adds an empty entry for
    // a missing level. Two entries also show that the noise line and "level six" were passed over.
    ASSERT_EQ(results.size(), 2u);
    // Level 4 appears three times, lost, lost and won, so it has three tries and takes won and 300
    // frames from the last line.
    EXPECT_EQ(results[4].tries, 3);
    EXPECT_TRUE(results[4].won);
    EXPECT_EQ(results[4].frames, 300);
    EXPECT_EQ(results[5].tries, 1);
    EXPECT_FALSE(results[5].won);
}

// Scenes that only read the content as they are built, to show what a load sees.
class ContentReloadTest : public LevelsCommandTest {
protected:
    void SetUp() override {
        // The base goes first, since it creates the folder that the content is copied into.
        LevelsCommandTest::SetUp();
        // The tests edit a copy, so the content folder itself stays as it is.
        fs::copy(RINGFALL_CONTENT_DIR, dir / "content", fs::copy_options::recursive);
        folder = (dir / "content").string();
        content = ringfall::GameContent::Load(folder);
        engine = std::make_unique<engine::Engine>(std::make_unique<engine::FixedClock>());
        for (const char* name : {"A", "B"}) {
            // The builder runs at each load of the scene and reads the content at that moment. The
            // two numbers it keeps tell whether a reload came before the build or after it.
            engine->RegisterScene(name, [this](engine::Engine&) {
                builtLevels = content->levelDatabase.levels.size();
                builtCombo = content->projectData.comboRequireColums;
            });
        }
        engine->LoadSceneNow("A");
    }

    // Rewrites a content file and moves its time on, as a later save would.
    void Edit(const std::string& name, const std::string& text) {
        fs::path p = fs::path(folder) / name;
        // The time is read before the write, which would set it to the present. Each edit ends two
        // seconds past the one before, so the change shows even where file times are coarse and
        // the edits follow at once.
        fs::file_time_type before = fs::last_write_time(p);
        std::ofstream(p, std::ios::trunc) << text;
        fs::last_write_time(p, before + std::chrono::seconds(2));
    }
    std::string Read(const std::string& name) {
        std::ifstream in(fs::path(folder) / name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The log is searched from its start and is not cleared between loads, so a message stays
    // found once it was logged. A check that something is absent has to come before the step that
    // logs it.
    bool Logged(const std::string& part, engine::LogLevel level) const {
        for (const auto& entry : engine->log.Entries()) {
            if (entry.level == level && entry.message.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    std::string folder;
    // Declared before the engine, so it is destroyed after it: the scene builders registered with
    // the engine read this content.
    std::unique_ptr<ringfall::GameContent> content;
    std::unique_ptr<engine::Engine> engine;
    std::size_t builtLevels = 0;
    int builtCombo = 0;
};

TEST_F(ContentReloadTest, ASavedEditIsReadBeforeTheNextSceneIsBuilt) {
    // Built after SetUp has loaded scene A, so the load of B is the first one it can act on.
    host::ContentReload reload(*engine, *content, folder, "");
    engine->LoadSceneNow("B");
    EXPECT_EQ(builtLevels, 99u); // nothing saved: nothing read
    EXPECT_FALSE(Logged("content reload", engine::LogLevel::Info));

    Edit("levels.json", LevelFile({Clear(12), Clear(20)}));
    std::string project = Read("project.json");
    // The 24 characters are the key with its quotes, the colon, the space and the old value 20. If
    // the content no longer holds this text, find returns npos and replace throws, which fails the
    // test.
    project.replace(project.find("\"comboRequireColums\": 20"), 24, "\"comboRequireColums\": 7");
    Edit("project.json", project);
    engine->LoadSceneNow("A");
    EXPECT_EQ(builtLevels, 2u);
    EXPECT_EQ(builtCombo, 7);
    EXPECT_EQ(content->levelDatabase.levels[1].levelPlatformsData.size(), 20u);
    ASSERT_NE(content->levelDatabase.levels[0].levelPlatformType, nullptr); // bound, ready to play
    EXPECT_NE(content->projectData.winSound, nullptr);
    EXPECT_TRUE(Logged("content reload: levels.json and project.json reloaded", engine::LogLevel::Info));
}

TEST_F(ContentReloadTest, ABrokenEditIsReportedAndTheContentBeforeKept) {
    host::ContentReload reload(*engine, *content, folder, "");
    Edit("levels.json", "{\"levels\": [");
    // The cut-off JSON is met during this load, which must still build the scene, with the 99
    // levels read at first.
    engine->LoadSceneNow("B");
    EXPECT_EQ(builtLevels, 99u);
    EXPECT_TRUE(Logged("content reload: ", engine::LogLevel::Error));
    EXPECT_TRUE(Logged("levels.json", engine::LogLevel::Error));
    EXPECT_TRUE(Logged("the content loaded before is kept", engine::LogLevel::Error));

    // A tuning file naming a sound that is not there is as broken; neither file is taken.
    Edit("levels.json", LevelFile({Clear(12)}));
    std::string project = Read("project.json");
    project.replace(project.find("\"win.ogg\""), 9, "\"gone.ogg\"");
    Edit("project.json", project);
    engine->LoadSceneNow("A");
    // The levels file is valid by now, yet it is held back along with the tuning file, so the two
    // never come from different saves.
    EXPECT_EQ(builtLevels, 99u);
    EXPECT_EQ(content->projectData.winSoundName, "win.ogg");

    // Mended, it is taken at the next load.
    project.replace(project.find("\"gone.ogg\""), 10, "\"win.ogg\"");
    Edit("project.json", project);
    engine->LoadSceneNow("B");
    // Only project.json was saved again, but the single level arrives too: the refused load must
    // not have marked levels.json as read.
    EXPECT_EQ(builtLevels, 1u);
}

TEST(DebugOverlay, ShowsTheAttemptInPlayWhenToggled) {
    fs::path data = fs::temp_directory_path() / ("ringfall-overlay-" + std::to_string(::getpid()));
    fs::remove_all(data);
    host::Options options;
    options.headless = true;
    options.dataFolder = data.string();
    options.adFill = platform::ads::AdFill::Never;
    options.preferenceSettings = {{ringfall::keys::CONSENT_APPROVED, 1}};
    {
        // The inner block ends the application's life before its data folder is removed.
        host::Application app(options, std::make_unique<engine::FixedClock>(), platform::Platform::Headless,
                              std::make_unique<engine::VirtualAudioBackend>());
        engine::Engine& engine = app.GetEngine();
        testsupport::FrameSteps frames(engine);
        app.Start();
        ringfall::DebugOverlay& overlay = ringfall::BuildDebugOverlay(engine);
        EXPECT_FALSE(overlay.Visible());
        frames.Run(120);
        engine::SceneObject* shop = engine.Find("CloseShopButton"); // it opens once a launch
        ASSERT_NE(shop, nullptr);
        shop->GetComponent<engine::Button>()->Click();
        frames.Run(10);
        // The lines are read only after one more frame has run with the overlay on.
        overlay.Toggle();
        frames.Run(1);
        ASSERT_TRUE(overlay.Visible());
        auto line = [&](ringfall::DebugOverlay::Line l) { return overlay.lines[l]->text; };
        EXPECT_EQ(line(ringfall::DebugOverlay::FRAME), "frame 16.7 ms");
        // No source of draw calls has been set yet, which the overlay shows as a dash; the test
        // supplies one further down.
        EXPECT_EQ(line(ringfall::DebugOverlay::DRAW_CALLS), "draw calls -");
        // A named copy is needed because the match keeps iterators into this string, and ring[1]
        // is read again after the overlay's text has moved on.
        const std::string top = line(ringfall::DebugOverlay::RING);
        std::smatch ring;
        // The \1 repeats the first number, so the ring under the ball must equal the total, as in
        // "ring 30 of 30: 00000000": nothing is smashed yet and the top ring has no obstacle.
        ASSERT_TRUE(std::regex_match(top, ring, std::regex("ring ([0-9]+) of \\1: 0{8,12}"))) << top;
        EXPECT_NE(line(ringfall::DebugOverlay::POOLS).find("rings "), std::string::npos);

        // Held down the tower: the ring under the ball moves on, the tweens of the smash are counted.
        overlay.drawCalls = [] { return 12; };
        // The touch is not released again, so the ball goes on smashing through the frames that
        // follow.
        engine.pointer.QueueDown(host::Autoplay::TOUCH);
        frames.Run(20);
        EXPECT_EQ(line(ringfall::DebugOverlay::DRAW_CALLS), "draw calls 12");
        // rfind from position 0 gives 0 only when the line starts with that text, so any other
        // result means the ring number has changed.
        EXPECT_NE(line(ringfall::DebugOverlay::RING).rfind("ring " + ring[1].str() + " of", 0), 0u);
        EXPECT_GT(overlay.TweensHighWater(), 0);
        overlay.Toggle();
        EXPECT_FALSE(overlay.Visible());
        app.Shutdown();
    }
    fs::remove_all(data);
}

// The number of obstacle segments in the whole level, the '1' characters over all rings.
int ShapeOfRings(const levelgen::GeneratedLevel& level) {
    int obstacles = 0;
    for (const std::string& ring : level.rings) {
        obstacles += static_cast<int>(std::count(ring.begin(), ring.end(), '1'));
    }
    return obstacles;
}

// Whether one hold from the top ring, the ball keeping its angle over the segment `start`, meets an obstacle
// (the tower turns the ball only 3 degrees a ring while it is held).
bool HoldMeetsObstacle(const levelgen::GeneratedLevel& level, std::size_t start) {
    for (const std::string& ring : level.rings) {
        // The remainder keeps the index inside the ring whatever its number of segments.
        if (ring[start % ring.size()] == '1') {
            return true;
        }
    }
    return false;
}

// Tries every segment the ball could start over; one that stays clear all the way down is enough
// for false. Rings 11110000 and 00001111 together block all eight starts and give true. The level
// must have at least one ring, since front() is read.
bool NeedsARelease(const levelgen::GeneratedLevel& level) {
    for (std::size_t s = 0; s < level.rings.front().size(); ++s) {
        if (!HoldMeetsObstacle(level, s)) {
            return false;
        }
    }
    return true;
}

// A run of clear rings long enough to fill the combo bar in one hold, straight above a ring with only the
// narrowest safe stretch.
bool TeachesTheCombo(const levelgen::GeneratedLevel& level) {
    int clearAbove = 0;
    // Rings are listed from the bottom up, so going backwards visits them from the top down, the
    // way the ball falls.
    for (auto ring = level.rings.rbegin(); ring != level.rings.rend(); ++ring) {
        if (ring->find('1') == std::string::npos) {
            ++clearAbove;
            continue;
        }
        int segments = static_cast<int>(ring->size());
        // All three must hold: 20 or more clear rings directly above, a normal stretch of the
        // least allowed length, and a single run of obstacles. With 19 clear rings the ring does
        // not count.
        if (clearAbove >= 20 && levelgen::ShortestNormalRun(*ring) == levelgen::MinSafeSegments(segments) &&
            levelgen::ObstacleRunCount(*ring) == 1) {
            return true;
        }
        // Any ring with an obstacle breaks the run, so clear rings above it do not add to those
        // below.
        clearAbove = 0;
    }
    return false;
}

TEST(LevelCurve, TheFirstLevelsTeachAndLaterOnesNeedTheCombo) {
    // Several seeds, so that the curve is shown to come from the generator's rules and not from
    // one lucky draw.
    for (std::uint64_t seed : {levelgen::DEFAULT_SEED, std::uint64_t{3}, std::uint64_t{12345}}) {
        levelgen::LevelContent content = levelgen::GenerateLevels(seed);
        const auto& levels = content.levels;
        EXPECT_EQ(ShapeOfRings(levels[0]), 0) << "seed " << seed << ": level 1 has obstacles";
        EXPECT_TRUE(NeedsARelease(levels[1])) << "seed " << seed << ": level 2 can be held through";
        EXPECT_TRUE(NeedsARelease(levels[2])) << "seed " << seed << ": level 3 can be held through";
        for (int i = 0; i < 3; ++i) {
            EXPECT_FALSE(TeachesTheCombo(levels[static_cast<std::size_t>(i)]))
                << "seed " << seed << ", level " << i + 1;
        }
        // Index i is level i + 1, so the demand begins with level LEVEL_COUNT / 2 + 1 and holds
        // for each level after it; those between the third and there are left unchecked.
        for (std::size_t i = levelgen::LEVEL_COUNT / 2; i < levels.size(); ++i) {
            EXPECT_TRUE(TeachesTheCombo(levels[i])) << "seed " << seed << ", level " << i + 1;
        }
    }
}

} // namespace
