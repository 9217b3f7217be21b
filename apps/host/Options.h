// The command line of the ringfall program.
#pragma once

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "apps/host/SessionSettings.h"

namespace engine {
class Clock;
}

namespace host {

// The session's settings (what a recording writes down and a replay takes back) and how this program runs it.
struct Options : SessionSettings {
    bool headless = false;
    std::optional<std::int64_t> frames;
    std::optional<double> seconds;
    double fps = 60;
    std::string dataFolder; // empty: the user's data folder
    // When another Ringfall holds the data folder: play on with the preferences in memory instead of exiting.
    bool memoryStore = false;
    std::string scriptPath;     // empty: no script
    std::string stateOutPath;   // empty: no state file
    std::string screenshotPath; // empty: no screenshot
    // Prints how long start-up took, phase by phase, once the first frame is out.
    bool printStartup = false;
    // In a window: closes it after this many frames, as Esc would (for tests and timing runs).
    std::optional<std::int64_t> quitAfterFrames;
    // Writes what the session received to this file, to be played again with --replay; empty: no recording.
    std::string recordPath;
    // Plays a recorded session again, headless; empty: no replay.
    std::string replayPath;
    // Plays the replay in a window instead of headless.
    bool replayInWindow = false;
    bool help = false;
    bool version = false;

    // How many frames a headless run lasts; empty when it runs until the script quits.
    std::optional<std::int64_t> FrameLimit() const;
};

// The exit code of a run that an exception escaping a frame stopped, on every door: the error is logged with
// the component it came from, and a headless run still writes its --state-out with it among the errors.
constexpr int EXIT_STOPPED = 4;

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws UsageError naming the flag and what is wrong with it.
Options ParseOptions(const std::vector<std::string>& args);

// The command line as every program reads it: a usage error is said on `err` with the usage (exit code 2),
// --help and --version (`version`) are answered on `out` (0). Returns the exit code when the program is done
// with that, or nothing when it goes on with `options`.
std::optional<int> ReadCommandLine(const std::vector<std::string>& args, const char* version,
                                   Options& options, std::ostream& out, std::ostream& err);

// A date as --date and a recording write it, YYYY-MM-DD; empty for anything else or a day the calendar
// does not have.
std::optional<std::chrono::year_month_day> ParseDate(const std::string& text);
std::string FormatDate(std::chrono::year_month_day date);

// The headless run's clock: fixed, with the --date or else the system's local date now.
std::unique_ptr<engine::Clock> HeadlessClock(const Options& options);

extern const char* const USAGE;

} // namespace host
