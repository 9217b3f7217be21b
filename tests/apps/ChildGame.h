// The ringfall program started as a child of the test, so that a test can run two at once or kill one at a
// moment of its choosing. Its stdout and stderr go to files, which never block the child however much it
// logs.
#pragma once

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace apps_testing {

class ChildGame {
public:
    ChildGame(const std::vector<std::string>& args, const std::string& outputPrefix)
        : outPath(outputPrefix + ".out"), errPath(outputPrefix + ".err") {
        std::vector<std::string> argv{RINGFALL_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> pointers;
        for (auto& a : argv) {
            pointers.push_back(a.data());
        }
        pointers.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int failed = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, pointers.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (failed != 0) {
            throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(failed));
        }
    }
    ~ChildGame() {
        if (pid > 0) {
            Kill();
        }
    }
    ChildGame(const ChildGame&) = delete;
    ChildGame& operator=(const ChildGame&) = delete;

    // Waits for the child; the raw status of waitpid.
    int Wait() {
        if (pid > 0) {
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            pid = -1;
        }
        return status;
    }
    int Kill() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
        }
        return Wait();
    }
    bool Running() {
        if (pid > 0 && ::waitpid(pid, &status, WNOHANG) == pid) {
            pid = -1;
        }
        return pid > 0;
    }

    std::string Output() const { return Read(outPath); }
    std::string Errors() const { return Read(errPath); }

private:
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    pid_t pid = -1;
    int status = 0;
    std::string outPath;
    std::string errPath;
};

} // namespace apps_testing
