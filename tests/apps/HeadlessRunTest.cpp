// Runs the ringfall program itself, as a person would from a shell.
#include <array>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "PngPicture.h"
#include "ProgramRun.h"
#include "apps/host/Application.h"
#include "apps/host/FrameLoop.h"
#include "engine/Engine.h"
#include "engine/Time.h"
#include "engine/audio/VirtualAudioBackend.h"
#include "engine/ui/Button.h"
#include "scenes/ButtonNames.h"

namespace fs = std::filesystem;
using apptest::Picture;
using apptest::ReadPng;

namespace {

using apptest::RunResult;

// `stderrTo` is a file for the program's stderr, for runs whose stdout is read line by line: log lines
// written to stderr would otherwise land in the middle of the buffered stdout lines.
RunResult RunRingfall(const std::string& args, const std::string& environment = "",
                      const std::string& stderrTo = "") {
    return apptest::RunCommand(environment + std::string(RINGFALL_BINARY) + " " + args +
                               (stderrTo.empty() ? " 2>&1" : " 2>'" + stderrTo + "'"));
}

class HeadlessRunTest : public ::testing::Test {
protected:
    void SetUp() override { dir = apptest::FreshTestFolder("ringfall-run-"); }
    void TearDown() override { fs::remove_all(dir); }

    std::string Write(const std::string& name, const std::string& text) {
        fs::path p = dir / name;
        std::ofstream(p) << text;
        return p.string();
    }
    nlohmann::json State() {
        std::ifstream in(dir / "state.json");
        return nlohmann::json::parse(in);
    }
    std::string Data() const { return (dir / "data").string(); }

    fs::path dir;
};

// Consent given on an earlier start: the Game scene opens 0.2 s after start, behind a fade of about 0.7 s.
// With no adverts, so that scripted presses meet the game.
const std::string CONSENTED = " --set-pref isconsentapproved=int:1 --ads never ";
// The shop opens by itself on the first Game scene of a launch; a script closes it before it plays.
const std::string CLOSE_SHOP = "75 tap CloseShopButton\n";

// The error-level lines of a state file, without the diagnostic lines of the HUD ("Skipped…") and of the ad
// orchestrator ("Checkingads…"), which go to the error level although nothing is wrong.
nlohmann::json Problems(const nlohmann::json& errors) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& e : errors) {
        const std::string message = e["message"].get<std::string>();
        if (message.rfind("Skipped", 0) != 0 && message.rfind("Checkingads", 0) != 0) {
            out.push_back(e);
        }
    }
    return out;
}

TEST_F(HeadlessRunTest, RunsTheFramesAndWritesTheEndState) {
    RunResult r = RunRingfall("--headless --frames 600" + CONSENTED + "--data " + Data() + " --state-out " +
                              (dir / "state.json").string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto state = State();
    EXPECT_EQ(state["frame"], 600);
    EXPECT_EQ(state["scene"], "Game");
    EXPECT_TRUE(Problems(state["errors"]).empty()) << state["errors"];
    EXPECT_EQ(state["game"]["levelIndex"], 0);
    int rings = state["game"]["rings"];
    EXPECT_EQ(state["game"]["ringsStanding"], std::min(rings, 19));
    EXPECT_EQ(state["analytics"], nlohmann::json::array({"LevelStarted0"}));
    EXPECT_EQ(state["preferences"]["itsforshop"], 0);
}

TEST_F(HeadlessRunTest, TheStoreCarriesAcrossRunsAndADamagedOneIsSetAside) {
    std::string state = (dir / "state.json").string();
    fs::create_directories(Data());
    std::ofstream(fs::path(Data()) / "preferences.txt")
        << "ringfall-preferences 1\nint \"lastLevel\" 150\nend 1\n";
    RunResult first =
        RunRingfall("--headless --frames 60" + CONSENTED + "--data " + Data() + " --state-out " + state);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_EQ(State()["analytics"], nlohmann::json::array({"LevelStarted150"}));
    EXPECT_EQ(State()["preferences"]["lastLevel"], 0); // out of range: back to the first level, stored

    RunResult second = RunRingfall("--headless --frames 60 --data " + Data() + " --state-out " + state);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(State()["analytics"], nlohmann::json::array({"LevelStarted150", "LevelStarted0"}));

    std::ofstream(fs::path(Data()) / "preferences.txt", std::ios::trunc) << "garbage";
    RunResult third = RunRingfall("--headless --frames 60 --data " + Data() + " --state-out " + state);
    ASSERT_EQ(third.exitCode, 0) << third.output;
    auto problems = Problems(State()["errors"]);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0]["message"].get<std::string>().find("preferences.txt"), std::string::npos);
    EXPECT_EQ(State()["scene"], "Init"); // consent went with the damaged store: the gate shows again
    bool keptAside = false;
    for (const auto& entry : fs::directory_iterator(Data())) {
        keptAside = keptAside || entry.path().filename().string().rfind("preferences.txt.corrupt-", 0) == 0;
    }
    EXPECT_TRUE(keptAside);
}

TEST_F(HeadlessRunTest, LevelsValidateChecksAContentFile) {
    RunResult ok = RunRingfall(std::string("levels validate ") + RINGFALL_CONTENT_DIR + "/levels.json");
    EXPECT_EQ(ok.exitCode, 0) << ok.output;
    EXPECT_NE(ok.output.find("99 levels"), std::string::npos) << ok.output;
    EXPECT_EQ(ok.output.find("warning"), std::string::npos) << ok.output;
    EXPECT_TRUE(ok.output.ends_with(" presets: ok\n")) << ok.output; // the line it has always printed
    std::string broken = Write("broken.json", "{\"levels\": 3}");
    RunResult bad = RunRingfall("levels validate " + broken);
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.output.find(broken), std::string::npos) << bad.output;
    EXPECT_EQ(RunRingfall("levels frobnicate").exitCode, 2);
}

TEST_F(HeadlessRunTest, SameSeedAndScriptGiveTheSameState) {
    std::string script =
        Write("s.txt", CLOSE_SHOP + "80 press\n120 release\n140 background\n160 foreground\n");
    auto run = [&](const std::string& name) {
        fs::remove_all(Data());
        RunResult r = RunRingfall("--headless --frames 190 --seed 9" + CONSENTED + "--script " + script +
                                  " --data " + Data() + " --state-out " + (dir / name).string());
        EXPECT_EQ(r.exitCode, 0) << r.output;
        std::ifstream in(dir / name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(run("a.json"), run("b.json"));
}

TEST_F(HeadlessRunTest, BadFlagsAndScriptsAreRefusedWithTheProblemNamed) {
    RunResult bogus = RunRingfall("--headless --bogus");
    EXPECT_EQ(bogus.exitCode, 2);
    EXPECT_NE(bogus.output.find("unknown option '--bogus'"), std::string::npos) << bogus.output;

    std::string bad = Write("bad.txt", "10 press\n20 jump\n");
    RunResult script = RunRingfall("--headless --frames 30 --data " + Data() + " --script " + bad);
    EXPECT_EQ(script.exitCode, 2);
    EXPECT_NE(script.output.find("bad.txt:2: unknown event 'jump'"), std::string::npos) << script.output;

    RunResult missing =
        RunRingfall("--headless --frames 30 --data " + Data() + " --script " + (dir / "none.txt").string());
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.output.find("cannot open the script"), std::string::npos);

    RunResult endless = RunRingfall("--headless --data " + Data());
    EXPECT_EQ(endless.exitCode, 2);
    EXPECT_NE(endless.output.find("needs --frames, --seconds, --autoplay or a script that quits"),
              std::string::npos);

    // A tap on a name no scene gives a button: refused before the first frame, naming the line.
    const std::string typo = Write("typo.txt", "10 press\n75 tap CloseShopButon\n");
    RunResult slip = RunRingfall("--headless --frames 100000 --data " + Data() + " --state-out " +
                                 (dir / "never.json").string() + " --script " + typo);
    EXPECT_EQ(slip.exitCode, 2);
    EXPECT_NE(slip.output.find("typo.txt:2: tap 'CloseShopButon': no button has that name"),
              std::string::npos)
        << slip.output;
    EXPECT_FALSE(fs::exists(dir / "never.json")) << "a frame ran";
}

// A real button that is not on screen at the tap's frame (the result panel's, in the middle of play): the run
// stops at that frame, says so with the line, and exits 2 with the state as it was then.
TEST_F(HeadlessRunTest, ATapOnAButtonNotOnScreenStopsTheRunAtItsFrame) {
    const std::string script = Write("early.txt", CLOSE_SHOP + "90 tap RetryButton\n");
    RunResult run = RunRingfall("--headless --frames 600" + CONSENTED + "--data " + Data() + " --state-out " +
                                (dir / "state.json").string() + " --script " + script);
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("early.txt:2: tap 'RetryButton': no active button of that name"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(State()["frame"], 89);
}

// Every button the scenes build is one a script may name, so the check before the run refuses only slips.
TEST_F(HeadlessRunTest, EveryButtonOfTheScenesIsKnownToTheScriptCheck) {
    host::Options options;
    options.headless = true;
    options.dataFolder = Data();
    options.adFill = platform::ads::AdFill::Never;
    host::Application app(options, std::make_unique<engine::FixedClock>(1.0 / 60.0),
                          platform::Platform::Headless, std::make_unique<engine::VirtualAudioBackend>());
    app.GetEngine().log.echo = false;
    app.Start();
    host::FrameLoop loop(app);
    std::set<std::string> seen;
    auto collect = [&] {
        for (const auto& object : app.GetEngine().Objects()) {
            if (object->GetComponent<engine::Button>() != nullptr) {
                seen.insert(object->name);
            }
        }
    };
    // The consent panel of a first start, then the Game scene with its HUD and panels.
    for (int frame = 0; frame < 300 && app.GetEngine().ActiveScene().name != "Game"; ++frame) {
        collect();
        if (engine::SceneObject* accept = app.GetEngine().Find("AcceptButton")) {
            accept->GetComponent<engine::Button>()->Click();
        }
        ASSERT_TRUE(loop.Step());
    }
    for (int frame = 0; frame < 120; ++frame) {
        ASSERT_TRUE(loop.Step());
    }
    collect();
    EXPECT_GT(seen.size(), 10u);
    for (const std::string& name : seen) {
        EXPECT_TRUE(ringfall::IsButtonName(name)) << name << " is missing from scenes/ButtonNames.h";
    }
    app.Shutdown();
}

} // namespace

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("level ", 0) == 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

TEST_F(HeadlessRunTest, TheBotWinsEveryShippedLevel) {
    RunResult r = RunRingfall("--headless --autoplay --levels 1-99 --data " + Data(), "",
                              (dir / "stderr.txt").string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::vector<std::string> lines = Lines(r.output);
    ASSERT_EQ(lines.size(), 99u) << r.output;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].rfind("level " + std::to_string(i + 1) + ": won ", 0), 0u) << lines[i];
    }
}

TEST_F(HeadlessRunTest, TheBotPlaysTheSameWayOnEveryRunWithTheSameSeed) {
    auto run = [&] {
        fs::remove_all(Data());
        RunResult r = RunRingfall("--headless --autoplay --levels 40-45 --seed 11 --data " + Data(), "",
                                  (dir / "stderr.txt").string());
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return Lines(r.output);
    };
    std::vector<std::string> first = run();
    EXPECT_EQ(first.size(), 6u);
    EXPECT_EQ(first, run());
}

TEST_F(HeadlessRunTest, AScriptedPlayerWinsLevelOneAndGoesOnToLevelTwoThroughTheButtons) {
    std::string state = (dir / "state.json").string();
    std::string script = Write("next.txt", CLOSE_SHOP + "80 press\n150 release\n200 tap NextButton\n");
    RunResult r = RunRingfall("--headless --frames 340" + CONSENTED + "--script " + script + " --data " +
                              Data() + " --state-out " + state);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("level 1: won "), std::string::npos) << r.output;
    nlohmann::json s = State();
    EXPECT_EQ(s["scene"], "Game");
    EXPECT_EQ(s["game"]["levelIndex"], 1);
    EXPECT_EQ(s["game"]["ball"], "before-game");
    EXPECT_EQ(s["ui"]["panels"], nlohmann::json::array()); // the win panel and the fade are gone
    EXPECT_EQ(s["ui"]["texts"]["CurrentLevelText"], "2");
    EXPECT_EQ(s["analytics"], (nlohmann::json{"LevelStarted0", "LevelCompleted0", "LevelStarted1"}));
    EXPECT_EQ(Problems(s["errors"]), nlohmann::json::array());
}

// The interstitial after a won level comes from the primary network while it fills, and from the video
// network when the primary one is empty.
TEST_F(HeadlessRunTest, WithThePrimaryNetworkEmptyTheInterstitialBetweenLevelsComesFromTheVideoNetwork) {
    const std::string state = (dir / "state.json").string();
    // The shop's interstitial closed, level 1 won, and on to level 2, whose interstitial is on screen at 300.
    const std::string script =
        Write("next.txt", CLOSE_SHOP + "80 tap AdCloseButton\n90 press\n160 release\n220 tap NextButton\n");
    // The primary interstitial's opening reaches the game although it asked for the next one at once.
    struct Case {
        const char* fill;
        const char* source;
        bool opened;
    };
    const Case cases[] = {
        {"always", "Primary ad network - interstitial", true},
        {"primary=never,video=always", "Video ad network - interstitial", false},
    };
    for (const auto& [fill, source, opened] : cases) {
        SCOPED_TRACE(fill);
        fs::remove_all(Data());
        RunResult r =
            RunRingfall(std::string("--headless --frames 300 --set-pref isconsentapproved=int:1 --ads ") +
                        fill + " --script " + script + " --data " + Data() + " --state-out " + state);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        nlohmann::json s = State();
        EXPECT_EQ(s["game"]["levelIndex"], 1);
        EXPECT_EQ(s["ui"]["texts"]["AdSource"], source) << s["ui"];
        EXPECT_EQ(r.output.find("HandleAdOpened event received") != std::string::npos, opened) << r.output;
    }
}

// The primary network's rewarded video in the shop: its reward is logged whatever its type, and only coins
// add coins.
TEST_F(HeadlessRunTest, APrimaryRewardOfAnotherTypeIsLoggedAndGrantsNoCoins) {
    const std::string state = (dir / "state.json").string();
    const std::string script = Write("video.txt", "75 tap WatchVideoButton\n400 tap AdCloseButton\n");
    struct Case {
        const char* reward;
        const char* logged;
        int coins;
    };
    const Case cases[] = {{"Coins:1", "User rewarded with: 1 Coins", 500},
                          {"Gems:2.5", "User rewarded with: 2.5 Gems", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reward);
        fs::remove_all(Data());
        RunResult r = RunRingfall(
            std::string("--headless --frames 450 --set-pref isconsentapproved=int:1 --ad-reward ") +
            c.reward + " --script " + script + " --data " + Data() + " --state-out " + state);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        EXPECT_NE(r.output.find(c.logged), std::string::npos) << r.output;
        EXPECT_EQ(State()["preferences"].value("diamonds", 0), c.coins);
    }
}

// The daily gift goes by --date: day 1 on the first date, day 2 on the next, and nothing more that day.
TEST_F(HeadlessRunTest, TheDailyGiftIsClaimedOnTheDatesGiven) {
    const std::string state = (dir / "state.json").string();
    const std::string claim =
        Write("claim.txt", CLOSE_SHOP + "90 tap DailyButton\n120 tap ClaimDailyButton\n");
    struct Run {
        const char* date;
        int lastDay;
        int coins;
        const char* text; // what the panel says after the claim button
    };
    const Run runs[] = {{"2026-01-05", 1, 1000, "You got 1000 Coins!"},
                        {"2026-01-06", 2, 6000, "You got 5000 Coins!"},
                        {"2026-01-06", 2, 6000, "Come back tomorrow for the next gift"}};
    for (const Run& run : runs) {
        SCOPED_TRACE(run.date);
        RunResult r = RunRingfall("--headless --frames 150" + CONSENTED + "--date " + run.date +
                                  " --script " + claim + " --data " + Data() + " --state-out " + state);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        nlohmann::json s = State();
        EXPECT_EQ(s["preferences"]["dailyRewardLastDay"], run.lastDay);
        EXPECT_EQ(s["preferences"]["diamonds"], run.coins);
        EXPECT_NE(s["ui"]["texts"].dump().find(run.text), std::string::npos) << s["ui"]["texts"];
    }
}

TEST_F(HeadlessRunTest, TheStateFileShowsTheBallAndTheCombo) {
    std::string state = (dir / "state.json").string();
    std::string hold = Write("hold.txt", CLOSE_SHOP + "80 press\n");
    RunResult held = RunRingfall("--headless --frames 105" + CONSENTED + "--script " + hold + " --data " +
                                 Data() + " --state-out " + state);
    ASSERT_EQ(held.exitCode, 0) << held.output;
    auto game = State()["game"];
    EXPECT_EQ(game["ball"], "holding");
    EXPECT_GT(game["score"].get<int>(), 0);
    EXPECT_EQ(game["combo"], "filling"); // more than two rings in the hold
    EXPECT_GT(game["comboFill"].get<double>(), 0.0);

    fs::remove_all(Data());
    RunResult idle =
        RunRingfall("--headless --frames 90" + CONSENTED + "--data " + Data() + " --state-out " + state);
    ASSERT_EQ(idle.exitCode, 0) << idle.output;
    EXPECT_EQ(State()["game"]["ball"], "before-game");
    EXPECT_EQ(State()["game"]["combo"], "off");
}

} // namespace

namespace {

TEST_F(HeadlessRunTest, TheScreenshotIsAPictureOfTheLastFrame) {
    std::string png = (dir / "shot.png").string();
    // Mesa keeps a few allocations to the end of the process, which the leak checker of sanitizer builds
    // would report as the program's own.
    RunResult r = RunRingfall("--headless --frames 30 --data " + Data() + " --screenshot " + png,
                              "ASAN_OPTIONS=detect_leaks=0 ");
    if (r.exitCode != 0 && r.output.find("EGL") != std::string::npos) {
        GTEST_SKIP() << "no offscreen GL here: " << r.output;
    }
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::ifstream in(png, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    ASSERT_GT(bytes.size(), 33u);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    auto be32 = [&](std::size_t at) {
        return (static_cast<unsigned char>(bytes[at]) << 24) |
               (static_cast<unsigned char>(bytes[at + 1]) << 16) |
               (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
    };
    EXPECT_EQ(be32(16), 540u); // IHDR width
    EXPECT_EQ(be32(20), 960u); // and height
    EXPECT_EQ(bytes[25], 2);   // truecolour RGB, 8 bits a channel
}

} // namespace

namespace {

// A level file of `count` levels of eight-segment rings, `rings` (bottom to top) in each, and one colour
// preset whose backdrop runs from (0.2, 0.6, 0.4) at the bottom to (0.6, 0.4, 0.8) at the top.
std::string LevelFile(int count, const std::string& rings) {
    std::string levels =
        R"({"levelPlatformTypes": [{"name": "Eight", "elementsAmount": 8, "templateId": "ring8"}],
        "levelColorPresets": [{"name": "Test", "startColor": [1, 0.5, 0.4, 1], "endColor": [1, 0.8, 0.4, 1],
            "cameraStartColor": [0.2, 0.6, 0.4, 1], "cameraEndColor": [0.6, 0.4, 0.8, 1]}],
        "levels": [)";
    for (int i = 0; i < count; ++i) {
        levels += std::string(i > 0 ? ", " : "") + R"({"levelPlatformTypeID": 0, "levelPlatformsData": [)" +
                  rings + "]}";
    }
    return levels + "]}";
}

// How many runs of columns with white pixels the box holds: one a glyph, for the digits of a number.
int WhiteColumnRuns(const Picture& picture, int x0, int y0, int width, int height) {
    int runs = 0;
    bool inRun = false;
    for (int x = x0; x < x0 + width; ++x) {
        bool white = false;
        for (int y = y0; y < y0 + height && !white; ++y) {
            const auto c = picture.At(x, y);
            white = c[0] > 235 && c[1] > 235 && c[2] > 235;
        }
        runs += white && !inRun ? 1 : 0;
        inRun = white;
    }
    return runs;
}

void ExpectColour(const Picture& picture, int x, int y, std::array<int, 3> expected) {
    const auto c = picture.At(x, y);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(c[i], expected[i], 3) << "channel " << i << " at " << x << "," << y;
    }
}

TEST_F(HeadlessRunTest, ACoinReviveIsOnDiskWhenTheProcessIsKilledRightAfterIt) {
    // The ball dies on the top ring at once; the revive offer is open from then on.
    std::string levels = Write("levels.json", LevelFile(1, R"("00000000", "00000000", "11111111")"));
    std::string common =
        "--headless --frames 200" + CONSENTED + "--level-file " + levels + " --data " + Data();
    std::string revive =
        Write("revive.txt", CLOSE_SHOP + "80 press\n100 release\n110 tap ReviveCoinsButton\n111 kill\n");
    RunResult killed = RunRingfall(common + " --set-pref diamonds=int:300 --script " + revive);
    EXPECT_EQ(killed.exitCode, 128 + SIGKILL) << killed.output; // as the shell reports a kill
    std::string state = (dir / "state.json").string();
    ASSERT_EQ(RunRingfall("--headless --frames 1 --data " + Data() + " --state-out " + state).exitCode, 0);
    EXPECT_EQ(State()["preferences"]["diamonds"], 0);

    // One coin short: refused, the notice shown, nothing spent.
    fs::remove_all(Data());
    std::string refused =
        Write("refused.txt", CLOSE_SHOP + "80 press\n100 release\n110 tap ReviveCoinsButton\n");
    ASSERT_EQ(
        RunRingfall(common + " --set-pref diamonds=int:299 --script " + refused + " --state-out " + state, "",
                    (dir / "stderr.txt").string())
            .exitCode,
        0);
    nlohmann::json s = State();
    EXPECT_EQ(s["preferences"]["diamonds"], 299);
    EXPECT_EQ(s["game"]["ball"], "dead");
    EXPECT_EQ(s["ui"]["texts"]["NotEnoughCash"], "Not enough coins");
}

TEST_F(HeadlessRunTest, TheVideoReviveBringsTheBallBackOnlyWhenTheVideoIsWatchedToTheEnd) {
    std::string levels = Write("levels.json", LevelFile(1, R"("00000000", "00000000", "11111111")"));
    // With adverts: closing the shop shows the session's one interstitial, which the player closes; then the
    // ball dies at once and the player asks for the revive video (five seconds long).
    std::string common =
        "--headless --frames 500 --set-pref isconsentapproved=int:1 --ads always --level-file " + levels +
        " --data " + Data() + " --state-out " + (dir / "state.json").string();
    std::string start =
        CLOSE_SHOP + "80 tap AdCloseButton\n90 press\n110 release\n120 tap ReviveVideoButton\n";

    ASSERT_EQ(RunRingfall(common + " --frames 500 --script " + Write("watched.txt", start)).exitCode, 0);
    nlohmann::json watched = State();
    EXPECT_EQ(watched["game"]["ball"], "released"); // back on the tower
    EXPECT_EQ(watched["ui"]["panels"], nlohmann::json::array());
    EXPECT_EQ(watched["preferences"]["isrevivevideo"], 0); // every video result clears the markers
    EXPECT_EQ(Problems(watched["errors"]), nlohmann::json::array());

    fs::remove_all(Data());
    ASSERT_EQ(RunRingfall(common + " --frames 200 --script " +
                          Write("closed.txt", start + "150 tap AdCloseButton\n"))
                  .exitCode,
              0);
    nlohmann::json closed = State();
    EXPECT_EQ(closed["game"]["ball"], "dead");
    EXPECT_EQ(closed["ui"]["panels"], (nlohmann::json{"GameOverPanel", "ReviveGameOverPanel"}));
    EXPECT_EQ(closed["ui"]["texts"]["ReviveTimer"], "7"); // still counting down
}

TEST_F(HeadlessRunTest, TheSharedScreenshotShowsTheHudOverTheGradientWithoutTheThreeButtons) {
    // One colour preset, so the backdrop's colours are known: the first at the bottom, the second at the top.
    std::string rings = R"("00000000", "00000000", "00000000", "00000000")";
    std::string levels =
        R"({"levelPlatformTypes": [{"name": "Eight", "elementsAmount": 8, "templateId": "ring8"}],
        "levelColorPresets": [{"name": "Test", "startColor": [1, 0.5, 0.4, 1], "endColor": [1, 0.8, 0.4, 1],
            "cameraStartColor": [0.2, 0.6, 0.4, 1], "cameraEndColor": [0.6, 0.4, 0.8, 1]}],
        "levels": [)";
    for (int i = 0; i < 14; ++i) {
        levels += std::string(i > 0 ? ", " : "") + R"({"levelPlatformTypeID": 0, "levelPlatformsData": [)" +
                  rings + "]}";
    }
    levels += "]}";
    // The settings button opens the group after its delay; the share button then takes the picture.
    std::string script = Write("share.txt", CLOSE_SHOP + "90 tap SettingsButton\n100 tap ShareButton\n");
    RunResult r =
        RunRingfall("--headless --frames 110" + CONSENTED + "--set-pref lastLevel=int:11 --level-file " +
                        Write("levels.json", levels) + " --script " + script + " --data " + Data(),
                    "ASAN_OPTIONS=detect_leaks=0 ");
    if (r.output.find("EGL") != std::string::npos) {
        GTEST_SKIP() << "no offscreen GL here: " << r.output;
    }
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::optional<Picture> shot = ReadPng(fs::path(Data()) / "cache" / "brindlemox.png");
    ASSERT_TRUE(shot.has_value()) << r.output;
    ASSERT_EQ(shot->width, 540);
    ASSERT_EQ(shot->height, 960);
    EXPECT_EQ(shot->channels, 3);

    ExpectColour(*shot, 4, 8, {153, 102, 204});  // the top: the second colour
    ExpectColour(*shot, 4, 952, {51, 153, 102}); // the bottom: the first
    // Level 12 in the badge at the top left, 13 in the one at the top right: two white digits each.
    EXPECT_EQ(WhiteColumnRuns(*shot, 80, 182, 60, 60), 2);
    EXPECT_EQ(WhiteColumnRuns(*shot, 400, 182, 60, 60), 2);
    // Rate, privacy and share are out of the picture, the settings button is in it: the backdrop shows at
    // points of rate and privacy clear of the tower, and no white label where share would be, over the tower.
    for (auto [x, y] : {std::pair{510, 845}, std::pair{25, 742}}) {
        ExpectColour(*shot, x, y, {51, 153, 102});
    }
    EXPECT_EQ(WhiteColumnRuns(*shot, 185, 725, 160, 35), 0);
    EXPECT_GT(std::abs(shot->At(25, 845)[1] - 153), 20);
}

// The settings group's switches are stored as they are tapped and show the same at the next launch.
TEST_F(HeadlessRunTest, TheSwitchesHoldAtTheNextLaunch) {
    const std::string open = CLOSE_SHOP + "90 tap SettingsButton\n";
    const std::string state = (dir / "state.json").string();
    auto launch = [&](const std::string& taps) {
        RunResult r =
            RunRingfall("--headless" + CONSENTED + "--script " + Write("s.txt", open + taps + "120 quit\n") +
                        " --data " + Data() + " --state-out " + state);
        ASSERT_EQ(r.exitCode, 0) << r.output;
    };
    launch("100 tap SoundSwitch\n101 tap MusicSwitch\n102 tap VibrationSwitch\n");
    nlohmann::json s = State();
    EXPECT_EQ(s["preferences"]["settings_sound"], "0");
    EXPECT_EQ(s["preferences"]["settings_music"], "0");
    EXPECT_EQ(s["preferences"]["settings_vibration"], "False");

    launch("");
    s = State();
    for (const char* name : {"SoundSwitchState", "MusicSwitchState", "VibrationSwitchState"}) {
        EXPECT_EQ(s["ui"]["texts"][name], "Off") << name;
    }

    launch("100 tap SoundSwitch\n");
    s = State();
    EXPECT_EQ(s["ui"]["texts"]["SoundSwitchState"], "On");
    EXPECT_EQ(s["ui"]["texts"]["MusicSwitchState"], "Off");
    EXPECT_EQ(s["preferences"]["settings_sound"], "1");
}

TEST_F(HeadlessRunTest, BrokenContentIsRefusedNamingTheFileAndThePlace) {
    fs::create_directories(dir / "content");
    fs::copy(fs::path(RINGFALL_CONTENT_DIR) / "project.json", dir / "content" / "project.json");
    std::ofstream(dir / "content" / "levels.json") << "{\"levelPlatformTypes\": 5}";
    RunResult r = RunRingfall("--headless --frames 5 --data " + Data(),
                              "RINGFALL_CONTENT_DIR=" + (dir / "content").string() + " ");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find((dir / "content" / "levels.json").string()), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(fs::path(Data()) / "analytics.jsonl")); // nothing started
}

} // namespace

namespace {

TEST_F(HeadlessRunTest, SetPrefWritesTheStoreBeforeTheFirstScene) {
    // Consent is given here too, so that the Game scene opens whether or not the gate is shown.
    RunResult r =
        RunRingfall("--headless --frames 120 --set-pref lastLevel=int:4 --set-pref diamonds=int:299 "
                    "--set-pref isconsentapproved=int:1 --set-pref settings_music=float:0.5 "
                    "--set-pref note=string:hello --data " +
                    Data() + " --state-out " + (dir / "state.json").string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto state = State();
    EXPECT_EQ(state["preferences"]["lastLevel"], 4);
    EXPECT_EQ(state["preferences"]["diamonds"], 299);
    EXPECT_EQ(state["preferences"]["settings_music"], 0.5);
    EXPECT_EQ(state["preferences"]["note"], "hello");
    EXPECT_EQ(state["game"]["levelIndex"], 4);
    EXPECT_EQ(state["analytics"], nlohmann::json::array({"LevelStarted4"}));

    RunResult bad = RunRingfall("--headless --frames 5 --data " + Data() + " --set-pref lastLevel=int:x");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.output.find("--set-pref: 'lastLevel=int:x'"), std::string::npos) << bad.output;
}

TEST_F(HeadlessRunTest, LevelFilePlaysAnotherDatabaseOrStopsNamingIt) {
    std::string levels = Write("levels.json", R"({
  "levelPlatformTypes": [{"name": "Eight", "elementsAmount": 8, "templateId": "ring8"}],
  "levelColorPresets": [{"name": "W", "startColor": [1, 1, 1, 1], "endColor": [1, 1, 1, 1],
                         "cameraStartColor": [1, 1, 1, 1], "cameraEndColor": [1, 1, 1, 1]}],
  "levels": [{"levelPlatformTypeID": 0, "levelPlatformsData": ["00000000", "00200000", "11111111"]}]
})");
    RunResult r = RunRingfall("--headless --frames 120 --set-pref isconsentapproved=int:1 --level-file " +
                              levels + " --data " + Data() + " --state-out " + (dir / "state.json").string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(State()["game"]["rings"], 3);
    // The doubtful rings are reported, not refused.
    EXPECT_NE(r.output.find(levels + ": level 0, ring 2: every byte is 1"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(levels + ": level 0, ring 1: byte 2 is 2"), std::string::npos) << r.output;

    RunResult validate = RunRingfall("levels validate " + levels);
    EXPECT_EQ(validate.exitCode, 0) << validate.output;
    EXPECT_NE(validate.output.find("warning: " + levels + ": level 0, ring 1: byte 2 is 2"),
              std::string::npos)
        << validate.output;
    EXPECT_NE(validate.output.find(levels + ": 1 levels, 1 ring types, 1 presets: ok, 2 warnings\n"),
              std::string::npos)
        << validate.output;

    fs::remove_all(Data());
    std::string broken = Write("broken.json", R"({"levelPlatformTypes": [], "levels": []})");
    RunResult refused = RunRingfall("--headless --frames 5 --level-file " + broken + " --data " + Data());
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.output.find(broken + ": field \"levelPlatformTypes\" is empty"), std::string::npos)
        << refused.output;
    EXPECT_FALSE(fs::exists(fs::path(Data()) / "analytics.jsonl")); // nothing started

    RunResult missing = RunRingfall("--headless --frames 5 --level-file " + (dir / "none.json").string() +
                                    " --data " + Data());
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.output.find((dir / "none.json").string() + ": cannot read the file"), std::string::npos)
        << missing.output;
}

} // namespace
