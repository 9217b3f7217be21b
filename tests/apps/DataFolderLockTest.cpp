// One game per data folder: a second ringfall on a folder in use says so and leaves it alone, or plays on
// with its preferences in memory when asked; a killed holder never blocks the next start.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <thread>
#include <unistd.h>

#include "ChildGame.h"

namespace fs = std::filesystem;
using apps_testing::ChildGame;

namespace {

// A file that is missing or cannot be opened reads as empty text, so callers can poll for one that
// does not exist yet.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DataFolderLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test name and process id keep tests running side by side in separate folders;
        // remove_all clears what an earlier process with the same id may have left.
        dir =
            fs::temp_directory_path() /
            ("ringfall-lock-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
             "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    // Runs after the test body, whose local holder has by then been killed and waited for, so the
    // game no longer writes here.
    void TearDown() override { fs::remove_all(dir); }

    std::string Data() const { return (dir / "data").string(); }
    fs::path PreferenceFile() const { return dir / "data" / "preferences.txt"; }

    // A game that keeps the folder until it is killed; returns once it has written its first preferences,
    // which it does only while holding the folder.
    std::unique_ptr<ChildGame> StartHolder() {
        // The huge frame count keeps the game from ending by itself during a test. Its output
        // files sit beside the data folder under their own prefix, apart from the "second" files
        // that Run truncates each time.
        auto holder = std::make_unique<ChildGame>(
            std::vector<std::string>{"--headless", "--frames", "100000000", "--ads", "never", "--data",
                                     Data(), "--set-pref", "isconsentapproved=int:1", "--set-pref",
                                     "holder=int:1"},
            (dir / "holder").string());
        // Polls up to 1000 times with 10 ms sleeps, so it gives up after roughly ten seconds. A
        // holder that died early is reported on each pass but does not end the loop.
        for (int i = 0; i < 1000 && ReadText(PreferenceFile()).find("holder") == std::string::npos; ++i) {
            EXPECT_TRUE(holder->Running()) << holder->Errors();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // EXPECT rather than ASSERT, because a fatal assertion returns void and cannot be used in
        // a function that returns a value.
        EXPECT_NE(ReadText(PreferenceFile()).find("holder"), std::string::npos) << holder->Errors();
        return holder;
    }

    // Blocks until the game ends. A game ended by a signal gives -1, which no normal exit status
    // (0 to 255) can equal. The output is all of stdout followed by all of stderr, not interleaved
    // as written.
    int Run(std::vector<std::string> args, std::string& output) {
        ChildGame game(args, (dir / "second").string());
        const int status = game.Wait();
        output = game.Output() + game.Errors();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path dir;
};

TEST_F(DataFolderLockTest, ASecondGameOnAFolderInUseSaysSoAndLeavesItAlone) {
    auto holder = StartHolder();
    // Compared below as a prefix: rfind(text, 0) can match only at position 0, so lines the holder
    // appends meanwhile do no harm.
    const std::string analyticsBefore = ReadText(dir / "data" / "analytics.jsonl");
    const std::vector<std::vector<std::string>> modes = {
        {"--headless", "--frames", "30"},
        {"--headless", "--autoplay", "--levels", "1-1"},
    };
    for (auto args : modes) {
        SCOPED_TRACE(args[1]);
        // The intruder preference is a marker: had a refused run saved its preferences, the word
        // would show up in the holder's file. The state file would likewise betray a run that went
        // ahead.
        args.insert(args.end(),
                    {"--ads", "never", "--data", Data(), "--set-pref", "lastLevel=int:0", "--set-pref",
                     "intruder=int:1", "--state-out", (dir / "state.json").string()});
        std::string output;
        EXPECT_EQ(Run(args, output), 1) << output;
        EXPECT_NE(output.find("another Ringfall is using " + Data()), std::string::npos) << output;
        EXPECT_FALSE(fs::exists(dir / "state.json")) << "it ran anyway";
    }
    EXPECT_EQ(ReadText(PreferenceFile()).find("intruder"), std::string::npos);
    // The holder's own analytics may have grown since; the refused runs added nothing before it.
    EXPECT_EQ(ReadText(dir / "data" / "analytics.jsonl").rfind(analyticsBefore, 0), 0u);
    EXPECT_TRUE(holder->Running());
}

TEST_F(DataFolderLockTest, WithMemoryStoreTheSecondPlaysOnWithoutTouchingTheFolder) {
    auto holder = StartHolder();
    std::string output;
    const fs::path state = dir / "state.json";
    // ASSERT stops the test on a failed run, since parsing a state file that was never written
    // would throw on empty text.
    ASSERT_EQ(Run({"--headless", "--frames", "120", "--memory-store", "--ads", "never", "--data", Data(),
                   "--set-pref", "isconsentapproved=int:1", "--set-pref", "intruder=int:1", "--state-out",
                   state.string()},
                  output),
              0)
        << output;
    EXPECT_NE(output.find("keeping the preferences in memory"), std::string::npos) << output;
    const auto json = nlohmann::json::parse(ReadText(state));
    EXPECT_EQ(json["preferences"]["intruder"], 1);
    EXPECT_FALSE(json["preferences"].contains("holder")) << "it played on the holder's progress";
    EXPECT_EQ(json["scene"], "Game");
    // The marker is in the second game's state but not in the file, so it lived in memory alone.
    EXPECT_EQ(ReadText(PreferenceFile()).find("intruder"), std::string::npos);
    EXPECT_TRUE(holder->Running());
}

TEST_F(DataFolderLockTest, AKilledHolderLeavesTheFolderToTheNextStart) {
    auto holder = StartHolder();
    // SIGKILL leaves the holder no chance to clean up, and Kill also waits for it, so the process
    // is gone before the next game starts.
    holder->Kill();
    std::string output;
    const fs::path state = dir / "state.json";
    ASSERT_EQ(Run({"--headless", "--frames", "30", "--ads", "never", "--data", Data(), "--state-out",
                   state.string()},
                  output),
              0)
        << output;
    const auto json = nlohmann::json::parse(ReadText(state));
    // This run sets no preferences itself, so the value must come from what the killed game had
    // saved in the folder.
    EXPECT_EQ(json["preferences"]["holder"], 1);
    EXPECT_EQ(output.find("another Ringfall"), std::string::npos) << output;
}

} // namespace
