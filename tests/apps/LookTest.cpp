// What a player sees, checked on pictures the ringfall program renders offscreen at fixed frames: the ball
// in view and in its own colour at every moment of play, the backdrop's gradient, the dark obstacles.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "PngPicture.h"
#include "ProgramRun.h"

namespace fs = std::filesystem;

namespace {

using apptest::Picture;
using apptest::ReadPng;

// The ball's violet, lit or in shade: blue well above red, red above green. No ring preset, backdrop or
// obstacle of these levels comes near it.
bool IsBall(std::array<int, 3> c) {
    return c[2] > 90 && c[2] > c[0] + 50 && c[2] > c[1] + 90 && c[0] > c[1];
}
bool IsObstacle(std::array<int, 3> c) {
    return c[0] < 70 && c[1] < 70 && c[2] < 80;
}

template <class Test> int Count(const Picture& p, int x0, int y0, int x1, int y1, Test test) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            n += test(p.At(x, y)) ? 1 : 0;
        }
    }
    return n;
}

// One colour preset, so the backdrop's colours are known: (0.2, 0.6, 0.4) at the bottom, (0.6, 0.4, 0.8) at
// the top; coral to yellow rings. Rings are listed bottom to top, eight segments each.
std::string LevelFile(const std::vector<std::string>& rings) {
    std::string out =
        R"({"levelPlatformTypes": [{"name": "Eight", "elementsAmount": 8, "templateId": "ring8"}],
        "levelColorPresets": [{"name": "Test", "startColor": [1, 0.5, 0.4, 1], "endColor": [1, 0.8, 0.4, 1],
            "cameraStartColor": [0.2, 0.6, 0.4, 1], "cameraEndColor": [0.6, 0.4, 0.8, 1]}],
        "levels": [{"levelPlatformTypeID": 0, "levelPlatformsData": [)";
    for (std::size_t i = 0; i < rings.size(); ++i) {
        out += (i > 0 ? ", \"" : "\"") + rings[i] + "\"";
    }
    return out + "]}]}";
}

class LookTest : public ::testing::Test {
protected:
    void SetUp() override { dir = apptest::FreshTestFolder("ringfall-look-"); }
    void TearDown() override { fs::remove_all(dir); }

    // Renders `frames` frames of the level with the script (the shop closed first) and reads the last
    // frame and the end state. Skips without offscreen GL.
    std::optional<Picture> Shot(const std::vector<std::string>& rings, int frames, const std::string& script,
                                const std::string& screen = "540x960") {
        std::ofstream(dir / "levels.json") << LevelFile(rings);
        std::ofstream(dir / "script.txt") << "75 tap CloseShopButton\n" << script;
        std::string command =
            "ASAN_OPTIONS=detect_leaks=0 " + std::string(RINGFALL_BINARY) +
            " --headless --ads never --set-pref isconsentapproved=int:1 --screen " + screen + " --frames " +
            std::to_string(frames) + " --level-file " + (dir / "levels.json").string() + " --script " +
            (dir / "script.txt").string() + " --data " + (dir / "data").string() + " --state-out " +
            (dir / "state.json").string() + " --screenshot " + (dir / "shot.png").string() + " 2>&1";
        apptest::RunResult run = apptest::RunCommand(command);
        output += run.output;
        const int code = run.exitCode;
        if (code != 0 && output.find("EGL") != std::string::npos) {
            return std::nullopt;
        }
        EXPECT_EQ(code, 0) << output;
        std::ifstream in(dir / "state.json");
        state = nlohmann::json::parse(in);
        return ReadPng(dir / "shot.png");
    }

    fs::path dir;
    std::string output;
    nlohmann::json state;
};

const std::string NORMAL = "00000000";

// Where the camera puts the ball: on the middle column, a little below the middle of the picture, further
// down while the camera catches up with a fast smash. A band around it, clear of the HUD.
constexpr int BALL_X0 = 220, BALL_X1 = 320, BALL_Y0 = 400, BALL_Y1 = 800;
constexpr int BALL_PIXELS = 400; // the ball is some 60 pixels across at 540 x 960

TEST_F(LookTest, TheBallIsInViewAtTheStart) {
    std::optional<Picture> shot = Shot(std::vector<std::string>(30, NORMAL), 100, "");
    if (!shot) {
        GTEST_SKIP() << "no offscreen GL here: " << output;
    }
    EXPECT_EQ(state["game"]["ball"], "before-game");
    EXPECT_GT(Count(*shot, BALL_X0, BALL_Y0, BALL_X1, BALL_Y1, IsBall), BALL_PIXELS);
}

TEST_F(LookTest, TheBallIsInViewMidSmashWithTheComboReached) {
    // 30 rings in a hold reach the combo (the bar fills from the third to the 22nd).
    std::optional<Picture> shot = Shot(std::vector<std::string>(60, NORMAL), 170, "90 press\n");
    if (!shot) {
        GTEST_SKIP() << "no offscreen GL here: " << output;
    }
    ASSERT_EQ(state["game"]["combo"], "reached");
    EXPECT_EQ(state["game"]["ball"], "holding");
    EXPECT_GT(Count(*shot, BALL_X0, BALL_Y0, BALL_X1, BALL_Y1, IsBall), BALL_PIXELS);
}

TEST_F(LookTest, TheBallIsInViewOnALowRingOfATallTower) {
    // As tall as the tallest shipped level; a hold from the top, let go three rings above the bottom.
    std::vector<std::string> rings(108, NORMAL);
    std::optional<Picture> shot = Shot(rings, 430, "90 press\n405 release\n");
    if (!shot) {
        GTEST_SKIP() << "no offscreen GL here: " << output;
    }
    ASSERT_LE(state["game"]["ringsStanding"].get<int>(), 8);
    ASSERT_GT(state["game"]["ringsStanding"].get<int>(), 0);
    EXPECT_GT(Count(*shot, BALL_X0, BALL_Y0, BALL_X1, BALL_Y1, IsBall), BALL_PIXELS);
}

TEST_F(LookTest, TheBallStaysInViewWhenTheScreenChangesSize) {
    struct Size {
        int width, height;
    };
    // Larger, narrower and wider than the phone-shaped default.
    for (Size size : {Size{720, 1280}, Size{600, 1200}, Size{720, 1080}}) {
        std::optional<Picture> shot = Shot(std::vector<std::string>(60, NORMAL), 170, "90 press\n",
                                           std::to_string(size.width) + "x" + std::to_string(size.height));
        if (!shot) {
            GTEST_SKIP() << "no offscreen GL here: " << output;
        }
        ASSERT_EQ(shot->width, size.width);
        ASSERT_EQ(shot->height, size.height);
        // The same band as a share of the picture; the ball's size follows the picture's height.
        const float sx = static_cast<float>(size.width) / 540, sy = static_cast<float>(size.height) / 960;
        const int pixels = static_cast<int>(BALL_PIXELS * sy * sy);
        EXPECT_GT(Count(*shot, static_cast<int>(BALL_X0 * sx), static_cast<int>(BALL_Y0 * sy),
                        static_cast<int>(BALL_X1 * sx), static_cast<int>(BALL_Y1 * sy), IsBall),
                  pixels)
            << size.width << "x" << size.height;
        output.clear();
    }
}

TEST_F(LookTest, TheBackdropRunsFromThePresetsTopColourToItsBottomColour) {
    std::optional<Picture> shot = Shot(std::vector<std::string>(10, NORMAL), 100, "");
    if (!shot) {
        GTEST_SKIP() << "no offscreen GL here: " << output;
    }
    // The corners, clear of the tower and the HUD: a few pixels each, within a small tolerance.
    auto expect = [&](int x, int y, std::array<int, 3> want) {
        for (int dy = 0; dy < 3; ++dy) {
            auto c = shot->At(x, y + dy);
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(c[static_cast<std::size_t>(k)], want[static_cast<std::size_t>(k)], 8)
                    << x << "," << y + dy;
            }
        }
    };
    expect(4, 6, {153, 102, 204});  // the top: the second colour
    expect(4, 950, {51, 153, 102}); // the bottom: the first
}

TEST_F(LookTest, AnObstacleSegmentShowsDarkWhereTheTowerPutsIt) {
    // Four obstacle segments on the top ring, the four facing the camera safe: the ball rests on a safe one
    // and the dark half lies behind it on the picture. Without one, the same place shows no dark at all.
    std::vector<std::string> rings(10, NORMAL);
    std::optional<Picture> plain = Shot(rings, 100, "");
    if (!plain) {
        GTEST_SKIP() << "no offscreen GL here: " << output;
    }
    rings.back() = "01111000";
    std::optional<Picture> shot = Shot(rings, 100, "");
    ASSERT_TRUE(shot.has_value());
    // The top ring's face beside the ball and below the start hint's plate, which is dark too.
    int dark = Count(*shot, 320, 445, 520, 600, IsObstacle);
    EXPECT_GT(dark, 3000);
    EXPECT_LT(Count(*plain, 320, 445, 520, 600, IsObstacle), dark / 10);
}

} // namespace
