// The ringfall program: the game in a window, or headless for tests, bots and scripted runs.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "apps/ringfall/DesktopFrontDoor.h"
#include "apps/runner/HeadlessRunner.h"
#include "apps/runner/LevelsCommand.h"
#include "apps/runner/Options.h"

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
    try {
        return desktop::RunDesktop(options);
    } catch (const std::exception& e) {
        // Broken content or a failed start-up: say what and where instead of aborting.
        std::cerr << "ringfall: " << e.what() << "\n";
        return 1;
    }
}
