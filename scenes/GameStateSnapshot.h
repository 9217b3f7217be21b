// The game's state in one place, read-only: the attempt in play (level, scores, ball, tower, combo, coins),
// the scene, and what the UI shows: every open panel by object name and the current text of every text
// widget on screen. The runner's state file and the tests read it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "game/GameState.h"

namespace engine {
class Engine;
}

namespace ringfall {

struct GameStateSnapshot {
    std::string scene;
    GameState game;
    // Objects under a canvas whose name ends in "Panel" and that are active in the hierarchy, in drawing
    // order.
    std::vector<std::string> panels;
    // Object name and text of every text widget active under a canvas, in drawing order.
    std::vector<std::pair<std::string, std::string>> texts;

    bool HasPanel(const std::string& name) const;
    // The text of the first widget on an object of that name; empty when there is none.
    std::string Text(const std::string& objectName) const;
};

GameStateSnapshot TakeSnapshot(const engine::Engine& engine);

} // namespace ringfall
