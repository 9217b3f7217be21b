// Runs the real scenes without a window on the fixed clock: scripted input, a fixed number of frames, an end
// state written as JSON. Returns the process exit code: 0, or 1 when an exception was raised or logged.
#pragma once

#include <iosfwd>

namespace runner {

struct Options;

int RunHeadless(const Options& options, std::ostream& out, std::ostream& err);

} // namespace runner
