// The game's state as every door reports it: the end state --state-out writes, and its hash, which is what
// a replay compares on every door.
#pragma once

#include <string>

namespace host {

class Application;

// The hash of the game's state: the scene, the game, the UI and the preference store, not the log or the
// times that vary from run to run. The same for the same run on every machine and door.
std::string StateHash(Application& app);

// The state hash with what moves in between (the ball's place, the tower's turn) bit for bit: what a
// recording notes after every frame, so that a replay names the first frame at which it went another way.
std::string FrameHash(Application& app);

// The whole state as JSON text: the frame and the scene, the game, the UI, the preference store, the
// analytics events, the log lines at error level and above, and the hash.
std::string StateText(Application& app);

} // namespace host
