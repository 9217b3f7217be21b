// The `ringfall levels` command: checks a level content file the way the game loads it.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace runner {

// `args` are the words after `levels`. `validate FILE` prints the loader's warnings, one a line, and a
// summary and returns 0 for a file the game accepts, or prints the loader's message and returns 1; a wrong
// usage prints the usage and returns 2.
int RunLevelsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

extern const char* const LEVELS_USAGE;

} // namespace runner
