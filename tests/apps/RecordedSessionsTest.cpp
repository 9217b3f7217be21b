// The recorded sessions in tests/recordings (death, revives, a declined revive to a retry, a win, a pause,
// the shop's video, the daily gift, a walk through every coin grant, the bot over the first levels with two
// seeds) replay to their recorded state headless and in the window program on the offscreen driver; the
// browser tests replay them in the page. A change to a rule of play makes them fail, naming the first frame
// whose state differs: `bash scripts/record-sessions.sh` records them again.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "ProgramRun.h"

namespace {

namespace fs = std::filesystem;
using apptest::RunCommand;
using apptest::RunResult;

std::vector<fs::path> Recordings() {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(fs::path(RINGFALL_SOURCE_DIR) / "tests/recordings")) {
        if (entry.path().extension() == ".rec") {
            found.push_back(entry.path());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

// The lines of finished levels in a program's output.
std::string LevelLines(const std::string& output) {
    std::istringstream in(output);
    std::string lines;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("level ", 0) == 0) {
            lines += line + "\n";
        }
    }
    return lines;
}

// The doors a recording replays on here: headless, and the window program drawing on the offscreen driver.
struct Door {
    const char* name;
    const char* environment;
    const char* flags;
};
const Door DOORS[] = {
    {"headless", "", ""},
    {"window",
     "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null "
     "ASAN_OPTIONS=detect_leaks=0 ",
     " --window"},
};

class RecordedSessionsTest : public ::testing::Test {
protected:
    RecordedSessionsTest() : dir(apptest::FreshTestFolder("ringfall-recorded-")) {
        fs::create_directories(dir / "runtime");
        fs::permissions(dir / "runtime", fs::perms::owner_all);
    }
    ~RecordedSessionsTest() override { fs::remove_all(dir); }

    RunResult Replay(const Door& door, const fs::path& recording, const std::string& folder) {
        return RunCommand(std::string(door.environment) + "XDG_RUNTIME_DIR='" + (dir / "runtime").string() +
                          "' " RINGFALL_BINARY " --replay '" + recording.string() + "'" + door.flags +
                          " --data '" + (dir / folder).string() + "' 2>&1");
    }

    fs::path dir;
};

TEST_F(RecordedSessionsTest, TheTreeHoldsEverySession) {
    EXPECT_GE(Recordings().size(), 10u) << "the sessions in tests/recordings";
}

// One case a recording and a door, so that they run side by side.
class RecordedSessionReplayTest : public RecordedSessionsTest,
                                  public ::testing::WithParamInterface<std::tuple<fs::path, int>> {};

TEST_P(RecordedSessionReplayTest, ReplaysToItsState) {
    const auto& [recording, doorIndex] = GetParam();
    const Door& door = DOORS[doorIndex];
    const std::string name = recording.stem().string();
    const RunResult r = Replay(door, recording, "replay");
    EXPECT_EQ(r.exitCode, 0) << name << " on the " << door.name << " door:\n" << r.output;
    EXPECT_NE(r.output.find("the end state matches the recording"), std::string::npos)
        << name << " on the " << door.name << " door:\n"
        << r.output;
    // A bot's session: the bot plays again, with the lines it printed when it was recorded.
    fs::path lines = recording;
    lines.replace_extension(".lines");
    if (fs::exists(lines)) {
        std::ifstream in(lines);
        const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(LevelLines(r.output), expected) << name << " on the " << door.name << " door";
    }
}

INSTANTIATE_TEST_SUITE_P(Sessions, RecordedSessionReplayTest,
                         ::testing::Combine(::testing::ValuesIn(Recordings()), ::testing::Values(0, 1)),
                         [](const ::testing::TestParamInfo<std::tuple<fs::path, int>>& info) {
                             std::string name = std::get<0>(info.param).stem().string() + "_" +
                                                DOORS[std::get<1>(info.param)].name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// What a changed rule of play looks like to a replay: from some frame on the state is not the recorded one.
// Every door names that frame.
TEST_F(RecordedSessionsTest, AReplayThatGoesAnotherWayNamesTheFirstFrameWhoseStateDiffers) {
    std::ifstream in(fs::path(RINGFALL_SOURCE_DIR) / "tests/recordings/death.rec");
    std::ostringstream text;
    for (std::string line; std::getline(in, line);) {
        // The recorded state from frame 150 on is one the game never reaches.
        static const std::regex check(R"(^(\d+) check [0-9a-f]{16}$)");
        std::smatch m;
        if (std::regex_match(line, m, check) && std::stoll(m[1]) >= 150) {
            line = m[1].str() + " check 0123456789abcdef";
        }
        text << line << "\n";
    }
    const fs::path changed = dir / "changed.rec";
    std::ofstream(changed) << text.str();
    for (const Door& door : DOORS) {
        const RunResult r = Replay(door, changed, std::string(door.name) + "-changed");
        EXPECT_EQ(r.exitCode, 1) << door.name << ":\n" << r.output;
        EXPECT_NE(r.output.find("--replay: the state first differs from the recording after frame 150 "),
                  std::string::npos)
            << door.name << ":\n"
            << r.output;
    }
}

} // namespace
