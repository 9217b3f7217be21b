#include "apps/runner/LevelsCommand.h"

#include "game/LevelDatabase.h"
#include "game/LevelLoader.h"

namespace runner {

const char* const LEVELS_USAGE = "usage: ringfall levels validate FILE\n";

int RunLevelsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << LEVELS_USAGE;
        return 0;
    }
    if (args.size() != 2 || args[0] != "validate") {
        err << "ringfall levels: "
            << (args.empty()            ? std::string("a sub-command is needed")
                : args[0] != "validate" ? "unknown sub-command '" + args[0] + "'"
                                        : std::string("validate takes exactly one FILE"))
            << "\n"
            << LEVELS_USAGE;
        return 2;
    }
    const std::string& path = args[1];
    ringfall::LevelDatabase database;
    std::vector<ringfall::LevelDataWarning> warnings;
    try {
        warnings = ringfall::LevelLoader::LoadFile(path, database);
        database.Init();
    } catch (const ringfall::LevelDataError& e) {
        err << e.what() << "\n";
        return 1;
    }
    for (const auto& warning : warnings) {
        out << "warning: " << warning.Text() << "\n";
    }
    out << path << ": " << database.levels.size() << " levels, " << database.levelPlatformTypes.size()
        << " ring types, " << database.levelColorPresets.size() << " presets: ok";
    if (!warnings.empty()) {
        out << ", " << warnings.size() << (warnings.size() == 1 ? " warning" : " warnings");
    }
    out << "\n";
    return 0;
}

} // namespace runner
