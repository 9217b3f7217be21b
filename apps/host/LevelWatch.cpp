#include "apps/host/LevelWatch.h"

#include <ostream>

#include "app/PreferenceKeys.h"
#include "engine/Engine.h"
#include "game/GameController.h"
#include "game/LevelController.h"
#include "game/LevelDatabase.h"
#include "game/PlayerController.h"
#include "platform/Preferences.h"

namespace host {

bool LevelWatch::AfterFrame(Autoplay* bot) {
    const ringfall::GameController* game = ringfall::GameController::newinstance;
    const ringfall::PlayerController* ball = ringfall::PlayerController::instance;
    if (game == nullptr || ball == nullptr || game->CurrentLevel() == nullptr) {
        return true;
    }
    // Every load is a new scene, even a reload of the same level.
    if (engine.ActiveScene().handle != watchedScene) {
        watchedScene = engine.ActiveScene().handle;
        reported = false;
        startFrame = engine.time.frameCount;
    }
    if (reported || ball->isEnabled) {
        return true;
    }
    reported = true;
    const ringfall::Level& level = *game->CurrentLevel();
    const auto& tower = *game->levelController;
    int total = static_cast<int>(level.levelPlatformsData.size());
    int smashed = total - tower.PlatformsQueueCount() - (tower.lastSpawnedPlatformIndex + 1);
    bool won = tower.PlatformsQueueCount() == 0;
    int number = game->currentLevelIndex + 1;
    out << "level " << number << ": " << (won ? "won" : "lost") << " score=" << game->score
        << " rings=" << smashed << " frames=" << (engine.time.frameCount - startFrame) << "\n";
    if (bot == nullptr) {
        return true;
    }
    if (won) {
        losses = 0;
        if (lastLevel > 0 && number >= lastLevel) {
            return false;
        }
    } else {
        anyLoss = true;
        // A level the bot cannot win is a content bug; after three tries it moves on: the retry button
        // then opens the next one.
        if (++losses >= 3) {
            losses = 0;
            platform::Preferences::SetInt(ringfall::keys::LAST_LEVEL, game->currentLevelIndex + 1);
            if (lastLevel > 0 && number >= lastLevel) {
                return false;
            }
        }
    }
    return true;
}

} // namespace host
