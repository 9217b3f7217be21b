// The window program, `ringfall-window`: the game in a window. The `ringfall` program starts it, with the
// same arguments, for every run that is not headless; headless runs and the level tools are `ringfall`'s.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "apps/host/Options.h"
#include "apps/ringfall/DesktopFrontDoor.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    host::Options options;
    const bool levels = !args.empty() && args[0] == "levels";
    if (const auto done =
            levels ? std::nullopt
                   : host::ReadCommandLine(args, RINGFALL_VERSION, options, std::cout, std::cerr)) {
        return *done;
    }
    if (levels || options.headless) {
        std::cerr << "ringfall-window: headless runs and the level tools are run by `ringfall`\n";
        return 2;
    }
    try {
        return desktop::RunDesktop(options);
    } catch (const std::exception& e) {
        // Broken content or a failed start-up: say what and where instead of aborting.
        std::cerr << "ringfall: " << e.what() << "\n";
        return 1;
    }
}
