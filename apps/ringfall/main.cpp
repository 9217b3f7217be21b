// The ringfall program: the game in a window, or headless for tests, bots and scripted runs. Built twice:
// `ringfall-window` does it all; `ringfall` (RINGFALL_WINDOW_PROGRAM) runs headless and the level tools with
// no window, sound or GL library loaded and hands a window to `ringfall-window` beside it.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#ifdef RINGFALL_WINDOW_PROGRAM
#include <unistd.h>
#else
#include "apps/ringfall/DesktopFrontDoor.h"
#endif
#include "apps/runner/HeadlessRunner.h"
#include "apps/runner/LevelsCommand.h"
#include "apps/runner/Options.h"
#ifdef RINGFALL_WINDOW_PROGRAM
#include "apps/runner/ProgramFolder.h"
#endif

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "levels") {
        return runner::RunLevelsCommand({args.begin() + 1, args.end()}, std::cout, std::cerr);
    }
    runner::Options options;
    try {
        options = runner::ParseOptions(args);
    } catch (const runner::UsageError& e) {
        std::cerr << "ringfall: " << e.what() << "\n" << runner::USAGE;
        return 2;
    }
    if (options.help) {
        std::cout << runner::USAGE;
        return 0;
    }
    if (options.version) {
        std::cout << "ringfall " << RINGFALL_VERSION << "\n";
        return 0;
    }
    if (options.headless) {
        return runner::RunHeadless(options, std::cout, std::cerr);
    }
#ifdef RINGFALL_WINDOW_PROGRAM
    // The same arguments, to the program beside this one.
    const std::string started(argv[0]);
    const auto slash = started.find_last_of('/');
    std::string window = runner::ProgramFolder(slash == std::string::npos ? "." : started.substr(0, slash)) +
                         "/" + RINGFALL_WINDOW_PROGRAM;
    std::vector<char*> windowArgs{window.data()};
    windowArgs.insert(windowArgs.end(), argv + 1, argv + argc);
    windowArgs.push_back(nullptr);
    execv(window.c_str(), windowArgs.data());
    std::cerr << "ringfall: cannot start " << window << ": " << std::strerror(errno) << "\n";
    return 1;
#else
    try {
        return desktop::RunDesktop(options);
    } catch (const std::exception& e) {
        // Broken content or a failed start-up: say what and where instead of aborting.
        std::cerr << "ringfall: " << e.what() << "\n";
        return 1;
    }
#endif
}
