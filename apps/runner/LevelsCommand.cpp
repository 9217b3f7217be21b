/*
 * Runs the three `levels` sub-commands, each of which parses its own words, does its work and
 * returns the exit code. Validate and Stats first pass their file through Load; Preview hands its
 * request to WriteLevelPreview. Stats also plays the levels headless with the bot, reads the
 * printed lines back and joins them with each level's shape. Wrong usage travels as an exception
 * to RunLevelsCommand, while refused content is written to `err` where it is found.
 */
#include "apps/runner/LevelsCommand.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <unistd.h>

#include "apps/host/Options.h"
#include "apps/runner/HeadlessRunner.h"
#include "apps/runner/LevelPreview.h"
#include "apps/runner/LevelStats.h"
#include "game/LevelDatabase.h"
#include "game/LevelLoader.h"

namespace runner {

using namespace host;

const char* const LEVELS_USAGE = "usage: ringfall levels validate FILE\n"
                                 "       ringfall levels preview N --out FILE.png [--file LEVELS.json]\n"
                                 "       ringfall levels stats FILE [--levels A-B]\n";

namespace {

// 7200 frames for each level in the range, so `--levels 5-8` gives the run 4 * 7200 = 28800.
constexpr std::int64_t MAX_FRAMES_PER_LEVEL = 3 * 40 * 60;

// Thrown from any depth of argument parsing and caught only in RunLevelsCommand, which prints it
// with the usage text and returns 2. Throw it for bad words on the command line, not for bad
// content, which returns 1.
class Usage : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Takes the whole text or nothing: strtol stops at the first character it cannot use, so "12x"
// leaves `end` on the x and is refused. A number too big for long comes back as LONG_MAX and fails
// the upper bound, which also keeps the cast to int exact.
int Number(const std::string& text, const std::string& what) {
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < 1 || value > 100000) {
        throw Usage(what + " must be a whole number from 1, found '" + text + "'");
    }
    return static_cast<int>(value);
}

// The loader's own checks, then the ring types bound, as the game does before it plays the file.
bool Load(const std::string& path, ringfall::LevelDatabase& database,
          std::vector<ringfall::LevelDataWarning>& warnings, std::ostream& err) {
    // Init stands inside the try so that a LevelDataError from binding the types is reported like
    // one from reading the file. Other exceptions pass through to the caller.
    try {
        warnings = ringfall::LevelLoader::LoadFile(path, database, platform::FileSource::Named);
        database.Init();
    } catch (const ringfall::LevelDataError& e) {
        err << e.what() << "\n";
        return false;
    }
    return true;
}

int Validate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 2) {
        throw Usage("validate takes exactly one FILE");
    }
    const std::string& path = args[1];
    ringfall::LevelDatabase database;
    std::vector<ringfall::LevelDataWarning> warnings;
    if (!Load(path, database, warnings, err)) {
        return 1;
    }
    // Warnings are printed and counted but do not change the exit code, which stays 0.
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

int Preview(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    PreviewRequest request;
    bool numbered = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--out" || a == "--file") {
            if (i + 1 >= args.size()) {
                throw Usage(a + " needs a value");
            }
            (a == "--out" ? request.outPath : request.levelFile) = args[++i];
        } else if (!numbered && a.rfind("--", 0) != 0) {
            // Only the first word without leading dashes is the level; a second one falls through
            // to the usage error, as does an unknown option.
            request.level = Number(a, "the level N");
            numbered = true;
        } else {
            throw Usage("preview does not take '" + a + "'");
        }
    }
    if (!numbered || request.outPath.empty()) {
        throw Usage("preview needs a level N and --out FILE.png");
    }
    std::string error;
    if (!WriteLevelPreview(request, error)) {
        err << "ringfall levels preview: " << error << "\n";
        return 1;
    }
    out << request.outPath << ": level " << request.level << "\n";
    return 0;
}

// Where the bot's run keeps its preference store and analytics log: a folder of its own, removed after.
std::string ScratchFolder() {
    // mkdtemp writes the name it chose over the X's in place, so `pattern` is then the real path.
    // An empty string tells the caller that no folder was made.
    std::string pattern = (std::filesystem::temp_directory_path() / "ringfall-stats-XXXXXX").string();
    return ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

std::string Percent(double value) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f%%", value);
    return text;
}

int Stats(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string path;
    // Without `--levels`, `last` stays 0 and is replaced by the level count once the file is
    // loaded. Number refuses 0, so a given range cannot be mistaken for it.
    int first = 1;
    int last = 0;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--levels") {
            if (i + 1 >= args.size()) {
                throw Usage("--levels needs a range A-B");
            }
            const std::string& range = args[++i];
            std::size_t dash = range.find('-');
            // With no dash, substr(0, npos) is the whole text: "5" plays level 5 alone, while
            // "5-8" gives first 5 and last 8.
            first = Number(range.substr(0, dash), "--levels A");
            last = dash == std::string::npos ? first : Number(range.substr(dash + 1), "--levels B");
            if (last < first) {
                throw Usage("--levels " + range + " ends before it starts");
            }
        } else if (path.empty() && a.rfind("--", 0) != 0) {
            path = a;
        } else {
            throw Usage("stats does not take '" + a + "'");
        }
    }
    if (path.empty()) {
        throw Usage("stats needs a FILE");
    }
    ringfall::LevelDatabase database;
    std::vector<ringfall::LevelDataWarning> warnings;
    if (!Load(path, database, warnings, err)) {
        return 1;
    }
    const int count = static_cast<int>(database.levels.size());
    last = last == 0 ? count : last;
    // `first` is at least 1, so a file without levels is refused here too, before the bot starts.
    if (first > count || last > count) {
        err << "ringfall levels stats: " << path << " holds levels 1 to " << count << "\n";
        return 1;
    }

    // The bot plays the whole range in one run, as `--autoplay --levels` does, each level after the one
    // before it: a level it loses three times it leaves for the next.
    Options options;
    options.headless = true;
    options.autoplay = true;
    options.firstLevel = first;
    options.lastLevel = last;
    options.levelFile = path;
    options.adFill = platform::ads::AdFill::Never;
    // A level the bot cannot get through (a ring with no normal segment, say) stalls it rather than
    // killing it: the run stops after time enough for three tries of every level.
    options.frames = static_cast<std::int64_t>(last - first + 1) * MAX_FRAMES_PER_LEVEL;
    // Made only after the file and range are accepted, so those refusals leave no folder behind.
    options.dataFolder = ScratchFolder();
    if (options.dataFolder.empty()) {
        err << "ringfall levels stats: cannot make a scratch data folder\n";
        return 1;
    }
    std::ostringstream botLines;
    // The run's output is caught in a string for ReadBotLines instead of reaching `out`; its
    // errors go straight to `err`.
    int runCode = RunHeadless(options, botLines, err);
    // The error_code overload keeps a failed removal from throwing and losing the results.
    std::error_code ignored;
    std::filesystem::remove_all(options.dataFolder, ignored);
    // Codes 0 and 3 both go on to the table; any other code is returned as it is and no table is
    // printed.
    if (runCode != 0 && runCode != 3) {
        return runCode;
    }
    std::map<int, BotResult> results = ReadBotLines(botLines.str());

    bool anyLoss = false;
    for (int number = first; number <= last; ++number) {
        // Level numbers start at 1 and the vector at 0.
        LevelShape shape = ShapeOf(database.levels[static_cast<std::size_t>(number - 1)]);
        out << "level " << number << ": rings=" << shape.rings
            << " obstacles=" << Percent(shape.ObstacleShare()) << " bot=";
        auto found = results.find(number);
        // A level with no won or lost line, such as one the run stopped in, still gets its row and
        // counts as a loss for the exit code.
        if (found == results.end()) {
            out << "not finished\n";
            anyLoss = true;
            continue;
        }
        const BotResult& bot = found->second;
        anyLoss = anyLoss || !bot.won;
        out << (bot.won ? "won" : "lost") << " tries=" << bot.tries << " frames=" << bot.frames << "\n";
    }
    return anyLoss ? 3 : 0;
}

} // namespace

// Help is recognised only as the single word after `levels`; it goes to `out` with code 0, whereas
// the usage shown for a mistake goes to `err` with code 2.
int RunLevelsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << LEVELS_USAGE;
        return 0;
    }
    try {
        if (args.empty()) {
            throw Usage("a sub-command is needed");
        }
        if (args[0] == "validate") {
            return Validate(args, out, err);
        }
        if (args[0] == "preview") {
            return Preview(args, out, err);
        }
        if (args[0] == "stats") {
            return Stats(args, out, err);
        }
        throw Usage("unknown sub-command '" + args[0] + "'");
    } catch (const Usage& e) {
        err << "ringfall levels: " << e.what() << "\n" << LEVELS_USAGE;
        return 2;
    }
}

} // namespace runner
