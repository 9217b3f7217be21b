// The heads-up display of the Game scene: the level numbers, the progress bar and the running score; the
// start hint and the settings buttons until play begins; the game-over panel with its revive countdown and
// the counted-up result; the level-complete panel; the settings group with its sound, music and vibration
// switches; the store and privacy links; and the screenshot file, with a toast that says how it went. It
// holds no game rules: the game flow tells it when a level starts, ends or is revived, and the ball's events
// drive it during play.
#pragma once

#include <string>

#include "engine/Delegate.h"
#include "engine/Routine.h"
#include "game/GameViews.h"

namespace engine {
class Image;
class SceneObject;
class Text;
} // namespace engine

namespace ringfall {

class Platform;
class PlayerController;

class UIController : public GameHud {
public:
    // Designer references.
    PlayerController* playerController = nullptr;
    engine::Text* currentLevelText = nullptr;
    engine::Text* nextLevelText = nullptr;
    engine::Image* levelProgressImage = nullptr;
    engine::Text* scoreText = nullptr;
    engine::SceneObject* tapToPlayObject = nullptr;
    engine::SceneObject* gameOverPanel = nullptr;
    engine::SceneObject* defaultGameOverPanel = nullptr;
    engine::SceneObject* reviveGameOverPanel = nullptr;
    engine::Text* resultScoreText = nullptr;
    engine::Text* bestScoreText = nullptr;
    engine::SceneObject* Settings = nullptr;
    engine::SceneObject* Rate = nullptr;
    engine::SceneObject* Privacy = nullptr;
    engine::SceneObject* Share = nullptr;
    // The sound, music and vibration switches, shown and hidden with Privacy and Share.
    engine::SceneObject* soundSwitch = nullptr;
    engine::SceneObject* musicSwitch = nullptr;
    engine::SceneObject* vibrationSwitch = nullptr;
    engine::SceneObject* winPanel = nullptr;
    engine::Text* levelText = nullptr;
    engine::Text* reviveTimer = nullptr;
    engine::SceneObject* skipReviveButton = nullptr;

    // Run-time state.
    int totalPlatformsCount = 0;
    bool showbuttons = false;
    engine::RoutineHandle reviveRoutine;

    inline static UIController* instance = nullptr;
    bool skipped = false;

    // Configuration: the store page and the privacy policy.
    std::string storeUrl;
    std::string privacyUrl;
    // The ad orchestrator's interstitial request after a declined revive; wired by the scene.
    engine::Multicast<> onfailnothanks;

    // The screenshot's file name in the temporary cache folder.
    static constexpr const char* SCREENSHOT_FILE_NAME = "brindlemox.png";
    static constexpr const char* SCREENSHOT_TEMP_NAME = "brindlemox.png.tmp";
    // What the toast says once the screenshot is written, or when it could not be, and for how long.
    static constexpr const char* SCREENSHOT_SAVED = "Screenshot saved";
    static constexpr const char* SCREENSHOT_FAILED = "Screenshot not saved";
    static constexpr float SCREENSHOT_TOAST_SECONDS = 2.0f;

    void Init(int levelID, int totalPlatforms, int score) override;
    void ShowGameOverPanel(bool showRevive) override;
    void ShowWinPanel() override;
    void DisableReviveRoutine() override;
    void DisableGameOverPanel() override;

    // Buttons.
    void SkipRevive();
    void OnSettingsClick();
    void OnRateClick();
    void OnPrivacyClick();
    void OnShareClick();

    // The ball's events.
    void OnGameStarted();
    void OnPlayerDestructPlatform(Platform* platform);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // The coin revive offered again: the coin button and the "or" back, the not-enough-coins notice gone.
    void RestoreCoinRevive();
    // Privacy, Share and the switches: the settings group's buttons that open from the Settings button.
    void SetSettingsGroupActive(bool active);
    static void ShowScreenshotToast(const char* message);
    engine::Routine ShowRevivePanel();
    engine::Routine FillTextSmooth(int value, float time);
    engine::Routine ShowButtons();
    engine::Routine HideButtons();
    engine::Routine TakeSSAndShare();
};

} // namespace ringfall
