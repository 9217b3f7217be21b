// The ringfall program: headless runs for tests, bots and scripted play, replays and the level tools, with no
// window, sound or GL library loaded; the game in a window is handed to `ringfall-window` beside it.
#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

#include "apps/host/Options.h"
#include "apps/host/ProgramFolder.h"
#include "apps/runner/HeadlessRunner.h"
#include "apps/runner/LevelsCommand.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "levels") {
        return runner::RunLevelsCommand({args.begin() + 1, args.end()}, std::cout, std::cerr);
    }
    host::Options options;
    if (const auto done = host::ReadCommandLine(args, RINGFALL_VERSION, options, std::cout, std::cerr)) {
        return *done;
    }
    if (options.headless) {
        return runner::RunHeadless(options, std::cout, std::cerr);
    }
    // The same arguments, to the program beside this one.
    const std::string started(argv[0]);
    const auto slash = started.find_last_of('/');
    std::string window = host::ProgramFolder(slash == std::string::npos ? "." : started.substr(0, slash)) +
                         "/" + RINGFALL_HANDOFF_WINDOW_PROGRAM;
    std::vector<char*> windowArgs{window.data()};
    windowArgs.insert(windowArgs.end(), argv + 1, argv + argc);
    windowArgs.push_back(nullptr);
    execv(window.c_str(), windowArgs.data());
    std::cerr << "ringfall: cannot start " << window << ": " << std::strerror(errno) << "\n";
    return 1;
}
