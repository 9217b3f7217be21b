// A read-only picture of the attempt in play, as a player would describe it: the level, the scores, the ball,
// the tower, the combo and the coin balance. The runner's state file, the bot and the tests read this instead
// of reaching into the controllers' fields.
#pragma once

#include <string>

#include "engine/Math.h"

namespace ringfall {

struct GameState {
    // False when no level has started (no Game scene, or before its first frame); the rest is then empty.
    bool inGame = false;
    int levelIndex = 0;
    int score = 0;
    int bestScore = 0;
    // "before-game", "holding", "released", "dead" or "won".
    std::string ball;
    int rings = 0;         // rings of the level
    int ringsStanding = 0; // rings spawned and not yet smashed
    int ringsSmashed = 0;
    // "off", "filling" or "reached".
    std::string combo = "off";
    float comboFill = 0;
    int coins = 0; // the stored balance
    // Where the ball is and how far the tower has turned, in world space: what moves between the events
    // above, compared bit for bit when a recorded session is replayed frame by frame.
    engine::Vector3 ballPosition{};
    engine::Quaternion towerRotation{};
};

GameState ReadGameState();

} // namespace ringfall
