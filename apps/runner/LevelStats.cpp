/*
 * Counts rings, segments and obstacle bytes in a level, and boils the bot's printed lines down to
 * one result per level number. The two halves share no state; a caller joins them by that number.
 */
#include "apps/runner/LevelStats.h"

#include <cstdlib>
#include <sstream>

#include "game/LevelDatabase.h"

namespace runner {

LevelShape ShapeOf(const ringfall::Level& level) {
    LevelShape shape;
    shape.rings = static_cast<int>(level.levelPlatformsData.size());
    for (const ringfall::LevelBytes& ring : level.levelPlatformsData) {
        shape.segments += static_cast<int>(ring.data.size());
        for (std::uint8_t b : ring.data) {
            shape.obstacles += b == ringfall::LevelBytes::OBSTACLE_BYTE ? 1 : 0;
        }
    }
    return shape;
}

std::map<int, BotResult> ReadBotLines(const std::string& text) {
    std::map<int, BotResult> results;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string word;
        std::string outcome;
        int number = 0;
        char colon = 0;
        // Reading `colon` as a char splits "12:" without a space; a line failing here leaves no
        // entry.
        if (!(words >> word) || word != "level" || !(words >> number >> colon >> outcome) || colon != ':' ||
            (outcome != "won" && outcome != "lost")) {
            continue;
        }
        // Tries add up while the rest is overwritten: lost, lost, won gives tries=3 and won.
        BotResult& result = results[number];
        ++result.tries;
        result.won = outcome == "won";
        result.frames = 0;
        while (words >> word) {
            if (word.rfind("frames=", 0) == 0) {
                result.frames = std::strtol(word.c_str() + 7, nullptr, 10);
            }
        }
    }
    return results;
}

} // namespace runner
