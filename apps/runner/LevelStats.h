// What one level asks of a player, read from its rings, and the lines the bot prints as it plays, gathered
// per level, for `ringfall levels stats`.
#pragma once

#include <map>
#include <string>

namespace ringfall {
struct Level;
}

namespace runner {

struct LevelShape {
    int rings = 0;
    int segments = 0;
    int obstacles = 0;
    // Obstacle segments among all segments, in percent.
    double ObstacleShare() const { return segments == 0 ? 0 : 100.0 * obstacles / segments; }
};

LevelShape ShapeOf(const ringfall::Level& level);

// How the bot fared on one level: the attempts it made and the last one's outcome.
struct BotResult {
    int tries = 0;
    bool won = false;
    long frames = 0; // of the last attempt
};

// The bot's results by level number, from the runner's "level N: won|lost ... frames=F" lines; other lines
// are skipped.
std::map<int, BotResult> ReadBotLines(const std::string& text);

} // namespace runner
