// Runs the ringfall program itself, as a person would from a shell.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

struct RunResult {
    int exitCode;
    std::string output; // stdout and stderr together
};

RunResult RunRingfall(const std::string& args) {
    std::string command = std::string(RINGFALL_BINARY) + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    std::array<char, 4096> buffer{};
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
        output.append(buffer.data(), n);
    }
    int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

class HeadlessRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("ringfall-run-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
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

TEST_F(HeadlessRunTest, RunsTheFramesAndWritesTheEndState) {
    RunResult r = RunRingfall("--headless --frames 600 --data " + Data() + " --state-out " + (dir / "state.json").string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto state = State();
    EXPECT_EQ(state["frame"], 600);
    EXPECT_EQ(state["scene"], "Init");
    EXPECT_TRUE(state["errors"].empty());
    // 10 s at 60 degrees per second.
    EXPECT_NEAR(state["game"]["angle"].get<double>(), 600.0, 0.1);
}

TEST_F(HeadlessRunTest, ScriptedPressesReachTheGameAndPersistAcrossRuns) {
    std::string script = Write("presses.txt", "10 press\n20 release\n30 press 100 100\n31 release\n40 quit\n");
    std::string state = (dir / "state.json").string();
    RunResult first = RunRingfall("--headless --script " + script + " --data " + Data() + " --state-out " + state);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_EQ(State()["frame"], 39);
    EXPECT_EQ(State()["game"]["presses"], 2);
    RunResult second = RunRingfall("--headless --script " + script + " --data " + Data() + " --state-out " + state);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(State()["preferences"]["placeholder_presses"], 4);
}

TEST_F(HeadlessRunTest, SameSeedAndScriptGiveTheSameState) {
    std::string script = Write("s.txt", "3 press\n50 release\n70 background\n90 foreground\n");
    auto run = [&](const std::string& name) {
        fs::remove_all(Data());
        RunResult r = RunRingfall("--headless --frames 120 --seed 9 --script " + script + " --data " + Data() +
                            " --state-out " + (dir / name).string());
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

    RunResult missing = RunRingfall("--headless --frames 30 --data " + Data() + " --script " + (dir / "none.txt").string());
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.output.find("cannot open the script"), std::string::npos);

    RunResult endless = RunRingfall("--headless --data " + Data());
    EXPECT_EQ(endless.exitCode, 2);
    EXPECT_NE(endless.output.find("needs --frames, --seconds or a script that quits"), std::string::npos);
}

} // namespace
