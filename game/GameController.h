// One attempt at one level. Before the first frame it restores the scores, chooses the level, builds the
// tower, starts the spin and fills the HUD; afterwards it handles the ends of the attempt: the win and the
// game over with their stored values, panels and analytics events, the revives and the replay buttons that
// reload the scene. It also carries the tuning data and the two ring materials.
#pragma once

#include <limits>
#include <memory>
#include <string>

#include "app/PreferenceKeys.h"
#include "engine/Component.h"
#include "engine/Delegate.h"
#include "engine/Renderer.h"

namespace engine {
class ParticleSystem;
}

namespace ringfall {

class CameraFollow;
class GameBackground;
class GameHud;
class LevelController;
class LevelDatabase;
class PlayEffects;
class PlayerController;
class Pool;
struct Level;
struct ProjectData;

class GameController : public engine::Component {
public:
    // Designer references.
    PlayerController* playerController = nullptr;
    LevelController* levelController = nullptr;
    CameraFollow* cameraFollow = nullptr;
    GameBackground* gradientBackground = nullptr;
    GameHud* uiController = nullptr;
    const ProjectData* projectData = nullptr;
    LevelDatabase* levelDatabase = nullptr;
    const engine::Material* defaultPlatformMaterial = nullptr;
    const engine::Material* obstaclePlatformMaterial = nullptr;
    engine::ParticleSystem* winParticle = nullptr;
    // The flash and shake at death, the confetti and the banner at a win; none in scenes built without them.
    PlayEffects* playEffects = nullptr;

    // Run-time state.
    bool revived = false;
    int score = 0;
    int bestScore = 0;
    int currentLevelIndex = 0;

    inline static GameController* newinstance = nullptr;

    static constexpr float ROTATE_DEFAULT_SPEED = 60.0f;
    static constexpr float ROTATE_DOWN_SPEED = 60.0f;
    static constexpr int PLATFORMS_ON_START = 20;
    static constexpr const char* CURRENT_SCORE_PREFS_NAME = keys::PLAYER_SCORE;
    static constexpr const char* BEST_SCORE_PREFS_NAME = keys::BEST_SCORE;
    // At most 99 levels are played; the one after index 98 is index 0 again.
    static constexpr int LAST_LEVEL_INDEX = 98;

    GameController();
    ~GameController() override;

    static int Score();
    static void SetScore(int value);
    // Adds to the running score, which stops at the largest int rather than wrapping, as coins do.
    static void AddScore(int points);
    static int BestScore();
    static int CurrentLevelIndex();
    static const engine::Material* DefaultPlatformMaterial();
    static const engine::Material* ObstaclePlatformMaterial();

    void InitializeInstance() { instance = this; }
    void OnPlayerDown(bool state);
    static void GameOver();
    static void WinGame();
    // The revive paths: for coins (300 of them), and after a rewarded video has finished.
    void reviveoncoins();
    void ReviveAdsButton();
    // The revive panel's video button: asks for the revive video and marks it as the rewarded flow started.
    void isrevads();
    // The result-panel buttons: both reload the scene 0.2 s later; the first asks for an advert first, at
    // most once per `showInterstitialDelay` seconds and never with the no-ads setting on.
    void ReplayLevelButton();
    void ReplayLevelButtont();
    // The replay advert's pacing time lives as long as the process; a new run of the game in the same
    // process (as tests make) starts it afresh.
    static void ResetAdvertPacing() { lastAddsTime = -std::numeric_limits<float>::max(); }
    // The adverts asked for by isrevads and ReplayLevelButton; the scene wires them to the ad orchestrator.
    engine::Multicast<> onrevive;
    engine::Multicast<> onsuccessnext;
    // The ball's revive tells the flow to hide the game-over panel.
    static void Revive();

    static constexpr int REVIVE_PRICE = 300;

    // The level being played and its ring pool, once the level has started.
    Level* CurrentLevel() const { return level; }
    Pool* PlatformPool() const { return platformPool.get(); }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    static GameController& Instance();
    static void VibrateOnAndroid();
    // Keeps the interstitial pacing time of the replay buttons; true when an advert is due now.
    static bool PaceAdverts(const ProjectData& data);
    void ls();

    inline static GameController* instance = nullptr;
    inline static float lastAddsTime = -std::numeric_limits<float>::max();
    static constexpr const char* LAST_LEVEL_PREFS_NAME = keys::LAST_LEVEL;

    Level* level = nullptr;
    std::unique_ptr<Pool> platformPool;
};

} // namespace ringfall
