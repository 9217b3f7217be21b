#include "ui/UIController.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "app/PreferenceKeys.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Texture.h"
#include "engine/ui/Text.h"
#include "game/GameController.h"
#include "game/Platform.h"
#include "game/PlayerController.h"
#include "platform/Device.h"
#include "platform/Files.h"
#include "platform/Preferences.h"
#include "ui/Toast.h"

namespace ringfall {

namespace {

constexpr int REVIVE_COUNT_START = 8;
// The count at which the skip button appears (5 s into the offer).
constexpr int REVIVE_SKIP_COUNT = 3;
constexpr float REVIVE_STEP_SECONDS = 1.0f;
constexpr float RESULT_COUNT_UP_SECONDS = 1.0f;
constexpr float SETTINGS_DELAY_SECONDS = 0.1f;

// Plain decimal, no grouping and no locale. Appending to a text's own buffer reuses its memory: the count-up
// writes a number every frame and must not allocate.
void AppendNumber(std::string& out, int value) {
    std::array<char, 12> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), result.ptr);
}

void SetNumber(engine::Text& text, int value) {
    text.text.clear();
    AppendNumber(text.text, value);
}

// The number after `value`, wrapping like 32-bit arithmetic instead of overflowing.
int NextNumber(int value) {
    return static_cast<int>(static_cast<unsigned>(value) + 1u);
}

const char* FlagText(bool value) {
    return value ? "True" : "False";
}

// The count-up's value at `progress`: in single precision like the progress itself, halves to the even
// neighbour (the default rounding mode).
int CountUpValue(int value, float progress) {
    float shown = static_cast<float>(value) * std::clamp(progress, 0.0f, 1.0f);
    return static_cast<int>(std::nearbyint(shown));
}

} // namespace

void UIController::OnCreate() {
    instance = this;
    skipped = true;
    engine::Log::Error(std::string("Skipped2") + FlagText(skipped), this);
}

void UIController::OnDestroy() {
    // A reload destroys this HUD before it creates the next one: nothing may find it in between.
    if (instance == this) {
        instance = nullptr;
    }
}

void UIController::OnEnable() {
    if (playerController != nullptr) {
        playerController->onPlayerDestructPlatform +=
            engine::Delegate<void(Platform*)>::Bind(this, &UIController::OnPlayerDestructPlatform);
        playerController->onGameStarted += engine::Delegate<void()>::Bind(this, &UIController::OnGameStarted);
    }
    SetNumber(*totaldiamonds, platform::Preferences::GetInt(keys::COINS, 0));
}

void UIController::OnDisable() {
    if (PlayerController::IsAlive(playerController)) {
        playerController->onPlayerDestructPlatform -=
            engine::Delegate<void(Platform*)>::Bind(this, &UIController::OnPlayerDestructPlatform);
        playerController->onGameStarted -= engine::Delegate<void()>::Bind(this, &UIController::OnGameStarted);
    }
}

void UIController::Init(int levelID, int totalPlatforms, int score) {
    totalPlatformsCount = totalPlatforms;
    SetNumber(*currentLevelText, levelID);
    SetNumber(*nextLevelText, NextNumber(levelID));
    SetNumber(*scoreText, score);
    levelProgressImage->SetFillAmount(0);
}

void UIController::OnPlayerDestructPlatform(Platform* platform) {
    // Rings count from 0 at the bottom and the ball smashes from the top, so the bar grows towards 1.
    float fill = 1.0f - static_cast<float>(platform->platformIndex) / static_cast<float>(totalPlatformsCount);
    levelProgressImage->SetFillAmount(fill);
    SetNumber(*scoreText, GameController::Score());
}

void UIController::OnGameStarted() {
    tapToPlayObject->SetActive(false);
    Settings->SetActive(false);
    Rate->SetActive(false);
    SetSettingsGroupActive(false);
}

void UIController::SetSettingsGroupActive(bool active) {
    for (engine::SceneObject* o : {Privacy, Share, soundSwitch, musicSwitch, vibrationSwitch}) {
        if (o != nullptr) {
            o->SetActive(active);
        }
    }
}

void UIController::ShowGameOverPanel(bool showRevive) {
    gameOverPanel->SetActive(true);
    reviveGameOverPanel->SetActive(false);
    defaultGameOverPanel->SetActive(false);
    if (showRevive) {
        // A refused coin revive speaks of that offer only: a later one, after a revive by video, starts
        // afresh, and the balance may have changed since.
        RestoreCoinRevive();
        reviveGameOverPanel->SetActive(true);
        reviveRoutine = StartRoutine(ShowRevivePanel());
        return;
    }
    defaultGameOverPanel->SetActive(true);
    resultScoreText->text = "0";
    SetNumber(*bestScoreText, GameController::BestScore());
    StartRoutine(FillTextSmooth(GameController::Score(), RESULT_COUNT_UP_SECONDS));
}

void UIController::RestoreCoinRevive() {
    if (notenoughcash != nullptr) {
        notenoughcash->SetActive(false);
    }
    if (orObject != nullptr) {
        orObject->SetActive(true);
    }
    if (self != nullptr) {
        self->SetActive(true);
    }
}

void UIController::ShowWinPanel() {
    winPanel->SetActive(true);
    levelText->text = "Level ";
    AppendNumber(levelText->text, NextNumber(GameController::CurrentLevelIndex()));
}

void UIController::DisableReviveRoutine() {
    if (reviveRoutine) {
        StopRoutine(reviveRoutine);
    }
}

void UIController::DisableGameOverPanel() {
    gameOverPanel->SetActive(false);
}

void UIController::SkipRevive() {
    if (reviveRoutine) {
        StopRoutine(reviveRoutine);
    }
    skipped = false;
    onfailnothanks.Invoke();
    reviveGameOverPanel->SetActive(false);
    ShowGameOverPanel(false);
    platform::Preferences::SetInt(keys::SHOP_NOW, keys::SHOP_NOW_DONE);
    engine::Log::Error(std::string("Skipped") + FlagText(skipped), this);
}

engine::Routine UIController::ShowRevivePanel() {
    engine::WaitSeconds step{REVIVE_STEP_SECONDS};
    int count = REVIVE_COUNT_START;
    SetNumber(*reviveTimer, count);
    co_await step;
    while (true) {
        --count;
        if (count < 0) {
            reviveGameOverPanel->SetActive(false);
            ShowGameOverPanel(false);
            co_return;
        }
        if (count == REVIVE_SKIP_COUNT) {
            skipReviveButton->SetActive(true);
        }
        SetNumber(*reviveTimer, count);
        co_await step;
    }
}

engine::Routine UIController::FillTextSmooth(int value, float time) {
    engine::WaitFrame nextFrame;
    float progress = 0;
    SetNumber(*resultScoreText, CountUpValue(value, progress));
    co_await nextFrame;
    while (true) {
        // The scaled step, so the count-up stands still while the game is paused.
        progress += static_cast<float>(GetEngine().time.delta) / time;
        if (progress >= 1.0f) {
            SetNumber(*resultScoreText, value);
            co_return;
        }
        SetNumber(*resultScoreText, CountUpValue(value, progress));
        co_await nextFrame;
    }
}

void UIController::OnSettingsClick() {
    if (showbuttons) {
        StartRoutine(HideButtons());
        showbuttons = false;
    } else {
        StartRoutine(ShowButtons());
        showbuttons = true;
    }
}

engine::Routine UIController::ShowButtons() {
    engine::WaitSeconds delay{SETTINGS_DELAY_SECONDS};
    co_await delay;
    SetSettingsGroupActive(true);
}

engine::Routine UIController::HideButtons() {
    engine::WaitSeconds delay{SETTINGS_DELAY_SECONDS};
    co_await delay;
    SetSettingsGroupActive(false);
}

void UIController::OnRateClick() {
    platform::Device::Current()->OpenURL(storeUrl);
}

void UIController::OnPrivacyClick() {
    platform::Device::Current()->OpenURL(privacyUrl);
}

void UIController::OnShareClick() {
    // Out of the picture before the frame is drawn.
    Rate->SetActive(false);
    SetSettingsGroupActive(false);
    StartRoutine(TakeSSAndShare());
}

void UIController::ShowScreenshotToast(const char* message) {
    if (Toast::instance != nullptr) {
        Toast::instance->ShowMessage(message, SCREENSHOT_TOAST_SECONDS);
    }
}

engine::Routine UIController::TakeSSAndShare() {
    engine::WaitEndOfFrame endOfFrame;
    co_await endOfFrame;

    engine::Engine& e = GetEngine();
    const int width = e.screen.width;
    const int height = e.screen.height;
    engine::Texture texture(width, height, engine::TextureFormat::RGB24, false);
    if (!texture.ReadPixels(e, 0, 0, width, height, 0, 0)) {
        engine::Log::Error("screenshot not saved: this front door's output cannot read the screen back",
                           this);
        ShowScreenshotToast(SCREENSHOT_FAILED);
        co_return;
    }
    texture.Apply();
    const std::vector<std::uint8_t> png = texture.EncodeToPNG();
    if (png.empty()) {
        ShowScreenshotToast(SCREENSHOT_FAILED);
        throw std::runtime_error("screenshot not saved: the picture could not be encoded as PNG");
    }

    // A failed write is told to the player and otherwise not handled here: it leaves this routine as an
    // exception, which the engine reports with the reason. The folder is made again first because the system
    // may clear its cache while the game runs.
    platform::Folder folder;
    std::string error;
    if (folder.Open(platform::Device::Current()->TemporaryCacheFolder(), error) !=
            platform::Folder::Result::Opened ||
        !folder.ReplaceFile(SCREENSHOT_FILE_NAME, SCREENSHOT_TEMP_NAME,
                            std::string_view(reinterpret_cast<const char*>(png.data()), png.size()), error)) {
        ShowScreenshotToast(SCREENSHOT_FAILED);
        throw std::runtime_error("screenshot not saved: " + error);
    }
    ShowScreenshotToast(SCREENSHOT_SAVED);
}

} // namespace ringfall
