/*
 * Gathers the picture of the attempt by reading the controllers' public fields and changing
 * nothing. It goes through the plain pointers newinstance and PlayerController::instance, which
 * may be null, so a call outside a game returns defaults where GameController's static getters
 * would throw.
 */
#include "game/GameState.h"

#include "app/PreferenceKeys.h"
#include "engine/Transform.h"
#include "game/GameController.h"
#include "game/LevelController.h"
#include "game/LevelDatabase.h"
#include "game/PlayerController.h"
#include "platform/Preferences.h"

namespace ringfall {

namespace {

const char* BallState(const PlayerController& ball) {
    // Tested first, so a disabled ball counts as won or dead whatever its other flags say. An
    // empty ring queue means won; without a tower to ask, the answer is dead.
    if (!ball.isEnabled) {
        bool towerGone = ball.levelController != nullptr && ball.levelController->PlatformsQueueCount() == 0;
        return towerGone ? "won" : "dead";
    }
    if (!ball.isGameStarted) {
        return "before-game";
    }
    return ball.mouseDown ? "holding" : "released";
}

} // namespace

GameState ReadGameState() {
    GameState state;
    if (platform::Preferences::Current() != nullptr) {
        // Read before the check for a running game, so the balance is filled in even when inGame
        // stays false.
        state.coins = platform::Preferences::GetInt(keys::COINS, 0);
    }
    const GameController* game = GameController::newinstance;
    if (game == nullptr || game->CurrentLevel() == nullptr) {
        return state;
    }
    state.inGame = true;
    state.levelIndex = game->currentLevelIndex;
    state.score = game->score;
    state.bestScore = game->bestScore;
    state.rings = static_cast<int>(game->CurrentLevel()->levelPlatformsData.size());
    if (const LevelController* tower = game->levelController) {
        // Standing rings are in the queue; those below the last spawned one are still to come.
        state.ringsStanding = tower->PlatformsQueueCount();
        // With 50 rings, 19 stand at the start and the index is 30: 50 - 19 - 31 = 0. One smash
        // brings in ring 30, leaving 19 standing and index 29, so 50 - 19 - 30 = 1.
        state.ringsSmashed = state.rings - state.ringsStanding - (tower->lastSpawnedPlatformIndex + 1);
        if (tower->platformsContainer != nullptr) {
            state.towerRotation = tower->platformsContainer->Rotation();
        }
    }
    if (const PlayerController* ball = PlayerController::instance) {
        state.ball = BallState(*ball);
        state.combo = ball->isComboReached ? "reached" : (ball->isComboEnabled ? "filling" : "off");
        state.comboFill = ball->comboTimer;
        if (ball->playerTransform != nullptr) {
            state.ballPosition = ball->playerTransform->Position();
        }
    }
    return state;
}

} // namespace ringfall
