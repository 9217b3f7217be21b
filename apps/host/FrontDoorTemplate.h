// The least front door that runs the game: what a new one provides, in FrontDoorTemplate.cpp.
#pragma once

namespace runner {
struct Options;
}

namespace host {

// Runs `frames` frames of the game with no window and no input; returns the process exit code.
int RunTemplateDoor(const runner::Options& options, int frames);

} // namespace host
