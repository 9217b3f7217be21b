// The game in a window on the desktop: SDL2 for the window and input, OpenGL ES 3 for drawing. The mouse is
// the finger; minimising the window sends the game to the background.
#pragma once

namespace runner {
struct Options;
}

namespace desktop {

// Returns the process exit code.
int RunDesktop(const runner::Options& options);

} // namespace desktop
