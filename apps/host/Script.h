// Timed input for headless runs, one event a line:
//   FRAME press [X Y]   FRAME release   FRAME tap NAME   FRAME background   FRAME foreground   FRAME quit
//   FRAME kill (the process dies at once, as when the system kills it: nothing more is written)
// FRAME is the 1-based frame at whose start the event applies; `#` starts a comment. Screen positions are in
// pixels of the 1080x1920 reference screen, origin at the bottom left, and land at the same share of the real
// screen; a press without a position is at the centre.
#pragma once

#include <cstdint>
#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace host {

struct ScriptEvent {
    enum class Type { Press, Release, Tap, Background, Foreground, Quit, Kill };

    std::int64_t frame = 0;
    Type type = Type::Press;
    engine::Vector2 position{};
    std::string target; // the object name of a tap
    int line = 0;
};

// The script as a list of events in frame order (events of one frame keep their order in the file).
struct Script {
    std::vector<ScriptEvent> events;
};

class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

constexpr engine::Vector2 REFERENCE_SCREEN{1080, 1920};

// A point of the reference screen at the same share of a screen of `width` x `height` pixels.
constexpr engine::Vector2 ReferenceToScreen(engine::Vector2 p, int width, int height) {
    return {p.x / REFERENCE_SCREEN.x * static_cast<float>(width),
            p.y / REFERENCE_SCREEN.y * static_cast<float>(height)};
}

// The words of one line, split at white space: how the script and recording files read a line.
std::vector<std::string> Words(const std::string& line);

// Throws ScriptError naming the source, the line and what is wrong.
Script ParseScript(std::istream& in, const std::string& sourceName);
Script LoadScript(const std::string& path);

} // namespace host
