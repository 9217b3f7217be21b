// Watches the attempts of the Game scene: a line for each finished level ("level 3: won score=57 rings=27
// frames=597"), and, for the bot, its range and its way past a level it cannot win. Every door that runs the
// bot (a headless run, a replay of a bot's session on any door) watches with it, so that they play alike.
#pragma once

#include <cstdint>
#include <iosfwd>

namespace engine {
class Engine;
}

namespace host {

class Autoplay;

class LevelWatch {
public:
    // Plays levels up to `lastLevel` (numbered from 1; 0: no end).
    LevelWatch(engine::Engine& e, int lastLevel, std::ostream& out)
        : engine(e), lastLevel(lastLevel), out(out) {}

    // Called after every frame, with the bot when it plays. Returns false when the bot has played its range.
    bool AfterFrame(Autoplay* bot);

    bool AnyLoss() const { return anyLoss; }

private:
    engine::Engine& engine;
    int lastLevel;
    std::ostream& out;
    int watchedScene = 0;
    std::int64_t startFrame = 0;
    bool reported = false;
    int losses = 0;
    bool anyLoss = false;
};

} // namespace host
