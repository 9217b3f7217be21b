// Runs the real scenes without a window on the fixed clock: scripted input or the bot, a fixed number of
// frames or a range of levels, a line per finished level on `out`, an end state written as JSON. Returns the
// process exit code: 0; 1 when an exception was raised or logged; 2 for a bad script; 3 when the bot lost a
// level. A replay (--replay) is such a run of a recorded session; it also returns 1 when its end state is
// not the recorded one.
#pragma once

#include <iosfwd>

namespace host {
struct Options;
}

namespace runner {

int RunHeadless(const host::Options& options, std::ostream& out, std::ostream& err);

} // namespace runner
