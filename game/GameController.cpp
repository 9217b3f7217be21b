/*
 * Carries one attempt from stored progress to stored result. OnCreate registers the object and
 * restores the scores. OnStart then picks the level, builds the ring pool and the tower, and sets
 * up the ball, HUD and background where the scene has them. The static score, level, win and
 * game-over calls go through Instance(), so they need a registered controller. WinGame and
 * GameOver write to Preferences what the next controller reads back once ls() has loaded the Game
 * scene again; lastAddsTime is static and so outlives a single controller.
 */
#include "game/GameController.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "app/AudioController.h"
#include "app/Coins.h"
#include "app/GameSettingsPrefs.h"
#include "app/PreferenceKeys.h"
#include "app/SceneLoader.h"
#include "app/Vibration.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/Time.h"
#include "framework/Timer.h"
#include "game/CameraFollow.h"
#include "game/GameViews.h"
#include "game/LevelController.h"
#include "game/LevelDatabase.h"
#include "game/PlayEffects.h"
#include "game/PlayerController.h"
#include "game/Pool.h"
#include "game/ProjectData.h"
#include "platform/Analytics.h"
#include "platform/Device.h"
#include "platform/Preferences.h"

namespace ringfall {

using platform::Preferences;

// Both are defined here because the header only forward-declares Pool, and the unique_ptr that
// owns the pool needs the complete type to delete it.
GameController::GameController() = default;
GameController::~GameController() = default;

// Throws instead of handing back null, so a static call made before a controller registers, or
// after OnDestroy has cleared it, ends in std::logic_error and not in a null dereference.
GameController& GameController::Instance() {
    if (instance == nullptr) {
        throw std::logic_error("no game controller is running");
    }
    return *instance;
}

int GameController::Score() {
    return Instance().score;
}
void GameController::SetScore(int value) {
    Instance().score = value;
}
void GameController::AddScore(int points) {
    // Added in 64 bits, since an int sum could overflow before the clamp saw it: 2147483647 plus 5
    // gives 2147483652 here and is stored as 2147483647.
    const std::int64_t sum = std::int64_t{Instance().score} + points;
    Instance().score = static_cast<int>(
        std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
int GameController::BestScore() {
    return Instance().bestScore;
}
int GameController::CurrentLevelIndex() {
    return Instance().currentLevelIndex;
}
const engine::Material* GameController::DefaultPlatformMaterial() {
    return Instance().defaultPlatformMaterial;
}
const engine::Material* GameController::ObstaclePlatformMaterial() {
    return Instance().obstaclePlatformMaterial;
}

void GameController::OnCreate() {
    instance = this;
    newinstance = this;
    // The running score carries over from a won level, because WinGame stores it; GameOver stores
    // 0, so the attempt after a loss counts from zero.
    score = Preferences::GetInt(CURRENT_SCORE_PREFS_NAME, 0);
    bestScore = Preferences::GetInt(BEST_SCORE_PREFS_NAME, 0);
}

void GameController::OnDestroy() {
    // Neither the ball's event nor the static calls may reach a controller of an unloaded scene.
    if (PlayerController::IsAlive(playerController)) {
        // The removal has to name the same object and method that OnStart bound.
        playerController->onPlayerDown -=
            engine::Delegate<void(bool)>::Bind(this, &GameController::OnPlayerDown);
    }
    // Both pointers are cleared only while they still point here. A controller created before this
    // one is destroyed has already put itself in them and must stay registered.
    if (instance == this) {
        instance = nullptr;
    }
    if (newinstance == this) {
        newinstance = nullptr;
    }
}

void GameController::OnStart() {
    // All four markers start the attempt at 0; isrevads later raises the revive one.
    Preferences::SetInt(keys::MARKER_SHOP_VIDEO, 0);
    Preferences::SetInt(keys::MARKER_WIN_VIDEO, 0);
    Preferences::SetInt(keys::MARKER_REVIVE_VIDEO, 0);
    Preferences::SetInt(keys::MARKER_FAIL_VIDEO, 0);
    currentLevelIndex = Preferences::GetInt(LAST_LEVEL_PREFS_NAME, 0);
    Preferences::SetInt(keys::ITS_FOR_SHOP, currentLevelIndex);
    // GetLevel draws a colour preset at random on each call and stores it in the level. Rings,
    // background and camera all read that one preset through `level`, so fetching the level again
    // during an attempt could leave them in different colours.
    level = levelDatabase->GetLevel(currentLevelIndex);
    platform::Analytics::LogEvent("LevelStarted" + std::to_string(currentLevelIndex));
    // A stored index outside the list (past its end, above the last played index, or negative in a damaged
    // store) starts again at the first level.
    if (level == nullptr || currentLevelIndex > LAST_LEVEL_INDEX) {
        // This is also how the game wraps round: winning index 98 stores 99, which is above
        // LAST_LEVEL_INDEX and becomes 0 here. In a list of 40 levels, winning index 39 stores 40,
        // GetLevel finds nothing and the result is the same.
        currentLevelIndex = 0;
        level = levelDatabase->GetLevel(0);
        Preferences::SetInt(LAST_LEVEL_PREFS_NAME, 0);
    }
    // Built after the level is settled, since the ring template belongs to the level's ring type,
    // and before Init, which keeps only a plain pointer. This controller owns the pool, so the
    // pool must outlast the tower's use of it.
    platformPool = std::make_unique<Pool>("Platform", level->levelPlatformType->ringTemplate,
                                          PLATFORMS_ON_START, true, nullptr);
    levelController->Init(platformPool.get(), level);
    // Needs Init first: the number of rings to spawn is read from the level that Init stores.
    levelController->SpawnPlatforms(PLATFORMS_ON_START);
    levelController->rotateSpeed = ROTATE_DEFAULT_SPEED;
    if (playerController != nullptr) {
        playerController->Init();
        // Assigned, not added: the game flow is the ball's one player-down listener.
        playerController->onPlayerDown =
            engine::Delegate<void(bool)>::Bind(this, &GameController::OnPlayerDown);
    }
    if (uiController != nullptr) {
        uiController->Init(currentLevelIndex + 1, static_cast<int>(level->levelPlatformsData.size()), score);
    }
    engine::Camera* camera = engine::Camera::Main();
    if (camera != nullptr && projectData->isOrthographicCamera) {
        camera->orthographic = true;
    }
    if (gradientBackground != nullptr) {
        gradientBackground->SetColor(level->levelColorPreset->cameraStartColor,
                                     level->levelColorPreset->cameraEndColor);
    }
    if (camera != nullptr) {
        camera->backgroundColor = level->levelColorPreset->cameraStartColor;
    }
    if (cameraFollow != nullptr) {
        cameraFollow->Init();
    }
    engine::Log::Info("Level " + std::to_string(currentLevelIndex + 1) + " started", this);
}

void GameController::OnPlayerDown(bool /*state*/) {
    // Both speed constants are 60, so the spin stays as it was until one of them is changed.
    levelController->rotateSpeed = ROTATE_DOWN_SPEED;
}

void GameController::VibrateOnAndroid() {
    if (platform::Device::IsRunningOn(platform::Platform::Android) && Vibration::Enabled()) {
        Vibration::Cancel();
        platform::Device::Current()->Vibrate();
    }
}

void GameController::GameOver() {
    GameController& c = Instance();
    if (c.score > c.bestScore) {
        c.bestScore = c.score;
        Preferences::SetInt(BEST_SCORE_PREFS_NAME, c.bestScore);
    }
    VibrateOnAndroid();
    // Only the stored score is zeroed. The member keeps its value, so a revived ball plays on with
    // its points and a later WinGame stores them.
    Preferences::SetInt(CURRENT_SCORE_PREFS_NAME, 0);
    engine::Log::Info("Ball broke on level " + std::to_string(c.currentLevelIndex + 1) + " at score " +
                          std::to_string(c.score),
                      &c);
    if (c.playEffects != nullptr) {
        c.playEffects->OnDeath();
    }
    if (c.uiController != nullptr) {
        // The argument asks for the revive offer, which is made only while `revived` is still
        // false.
        c.uiController->ShowGameOverPanel(!c.revived);
    }
    platform::Analytics::LogEvent("LevelFailed" + std::to_string(c.currentLevelIndex));
}

void GameController::WinGame() {
    GameController& c = Instance();
    AudioController::PlaySound(c.projectData->winSound, AudioController::AudioType::Sound, 1, 1);
    VibrateOnAndroid();
    Preferences::SetInt(CURRENT_SCORE_PREFS_NAME, c.score);
    // Stored without a bounds check; OnStart sends an index past the last level back to 0.
    Preferences::SetInt(LAST_LEVEL_PREFS_NAME, c.currentLevelIndex + 1);
    engine::Log::Info("Level " + std::to_string(c.currentLevelIndex + 1) + " complete, score " +
                          std::to_string(c.score),
                      &c);
    // The effects first: they put the confetti above the ball before it bursts.
    if (c.playEffects != nullptr) {
        c.playEffects->OnWin();
    }
    if (c.winParticle != nullptr) {
        c.winParticle->Play();
    }
    if (c.uiController != nullptr) {
        c.uiController->ShowWinPanel();
    }
    Preferences::SetInt(keys::SHOP_NOW, keys::SHOP_NOW_DONE);
    platform::Analytics::LogEvent("LevelCompleted" + std::to_string(c.currentLevelIndex));
}

} // namespace ringfall

namespace ringfall {

void GameController::reviveoncoins() {
    // Through the coin store, so that every balance on screen shows the price taken.
    if (coins::Spend(REVIVE_PRICE)) {
        // Reached only after the price has been taken. With too few coins the ball stays down and
        // only the notice is switched on.
        playerController->Revive();
        if (uiController != nullptr) {
            uiController->DisableReviveRoutine();
        }
        return;
    }
    engine::Log::Error("A", this);
    if (uiController != nullptr) {
        if (uiController->notenoughcash != nullptr) {
            uiController->notenoughcash->SetActive(true);
        }
        if (uiController->orObject != nullptr) {
            uiController->orObject->SetActive(false);
        }
        if (uiController->self != nullptr) {
            uiController->self->SetActive(false);
        }
    }
}

void GameController::ReviveAdsButton() {
    playerController->Revive();
    if (instance != nullptr && instance->uiController != nullptr) {
        instance->uiController->DisableReviveRoutine();
    }
}

// Hides the panel and nothing else; the revive countdown is stopped by reviveoncoins and
// ReviveAdsButton once the ball's own Revive has returned.
void GameController::Revive() {
    GameController& c = Instance();
    if (c.uiController != nullptr) {
        c.uiController->DisableGameOverPanel();
    }
}

bool GameController::PaceAdverts(const ProjectData& data) {
    float now = engine::Time::RealtimeSinceStartup();
    // The pacing time moves only when the answer is true. With a delay of 30, an advert granted at
    // 100 s makes the next one due after 130 s, and not at 130 exactly. The starting value is the
    // lowest float, which a delay in seconds does not noticeably raise, so the first request is
    // due at once.
    if (!GameSettingsPrefs::Get<bool>("no_ads") &&
        now > lastAddsTime + static_cast<float>(data.showInterstitialDelay)) {
        lastAddsTime = now;
        return true;
    }
    return false;
}

void GameController::isrevads() {
    onrevive();
    // Leaves the revive marker as the only one of the four at 1, whichever was set before.
    Preferences::SetInt(keys::MARKER_SHOP_VIDEO, 0);
    Preferences::SetInt(keys::MARKER_WIN_VIDEO, 0);
    Preferences::SetInt(keys::MARKER_REVIVE_VIDEO, 1);
    Preferences::SetInt(keys::MARKER_FAIL_VIDEO, 0);
}

void GameController::ReplayLevelButton() {
    // One advert per pacing interval, and none for a player who has bought them away: a replay after every
    // short attempt would otherwise show one each time.
    if (PaceAdverts(*projectData)) {
        onsuccessnext();
    }
    Timer::Schedule(*this, 0.2f, engine::Delegate<void()>::Bind(this, &GameController::ls));
}

void GameController::ReplayLevelButtont() {
    // The answer is dropped, but a due interval is still used up, so ReplayLevelButton asks for no
    // advert until the delay has passed again.
    PaceAdverts(*projectData);
    Timer::Schedule(*this, 0.2f, engine::Delegate<void()>::Bind(this, &GameController::ls));
}

void GameController::ls() {
    SceneLoader::LoadScene(Scenes::Game, SceneLoader::SceneTransition::Fade);
}

} // namespace ringfall
