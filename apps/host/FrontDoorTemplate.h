// The least front door that runs the game: what a new one provides, in FrontDoorTemplate.cpp.
#pragma once

namespace host {

struct Options;

// Runs `frames` frames of the game with no window and no input; returns the process exit code.
int RunTemplateDoor(const Options& options, int frames);

} // namespace host
