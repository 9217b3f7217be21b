// Running the ringfall program, or any shell command, as a person would from a shell; and a fresh folder for
// each test's files.
#pragma once

#include <array>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace apptest {

struct RunResult {
    int exitCode;       // -1 when the command did not exit by itself
    std::string output; // what it wrote to stdout (and stderr, where the command sends it there)
};

// Runs `command` through the shell and reads its stdout to the end.
inline RunResult RunCommand(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    std::array<char, 4096> buffer{};
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
        output.append(buffer.data(), n);
    }
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// An empty folder named after the running test; the process id keeps apart the same test run by two builds
// at once.
inline std::filesystem::path FreshTestFolder(const std::string& prefix) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() /
                         (prefix + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
                          std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

} // namespace apptest
