// The `ringfall levels` command, for the people who build levels: checks a level content file the way the
// game loads it, renders a level's tower to a picture and prints what each level asks of a player.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace runner {

// `args` are the words after `levels`. Returns 0 on success, 1 when the file or the level is refused (the
// loader's message, naming the file and the place, goes to `err`), 2 for a wrong usage (with the usage),
// 3 when `stats` saw the bot lose a level.
//   validate FILE                     the loader's warnings, one a line, and a summary
//   preview N --out PNG [--file F]    level N's tower as the game builds it, with the level's colour preset
//   stats FILE [--levels A-B]         per level: ring count, obstacle share and the bot's result
int RunLevelsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

extern const char* const LEVELS_USAGE;

} // namespace runner
