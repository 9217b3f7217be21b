// The game in a window on the desktop: SDL2 for the window and input, OpenGL ES 3 for drawing. The mouse (or
// Space) is the finger, Esc closes; at most 60 frames a second, none while minimised, which also sends the
// game to the background. Without a display it refuses to start and points to --headless.
#pragma once

namespace host {
struct Options;
}

namespace desktop {

// Returns the process exit code.
int RunDesktop(const host::Options& options);

} // namespace desktop
