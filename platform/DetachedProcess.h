// Starting a helper program (the URL opener) with an argument vector, never through a shell, and without
// leaving a child process behind for the game to wait on.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Runs program (looked up on PATH when it has no slash) with these arguments as one argument each. Returns
// once the program has been started or has failed to start; its own exit is never waited for.
bool StartDetached(const std::string& program, const std::vector<std::string>& arguments, std::string& error);

} // namespace platform
