// Runs the real scenes without a window on the fixed clock: scripted input or the bot, a fixed number of
// frames or a range of levels, a line per finished level on `out`, an end state written as JSON. Returns the
// process exit code: 0; 1 when an exception was raised or logged; 2 for a bad script; 3 when the bot lost a
// level. A replay (--replay) is such a run of a recorded session; it also returns 1 when its end state is
// not the recorded one.
#pragma once

#include <iosfwd>
#include <string>

namespace runner {

struct Options;
class Application;

// The hash of the game's state as --state-out writes it: the scene, the game, the UI and the preference
// store, not the log or the times that vary from run to run.
std::string StateHash(Application& app);

int RunHeadless(const Options& options, std::ostream& out, std::ostream& err);

} // namespace runner
