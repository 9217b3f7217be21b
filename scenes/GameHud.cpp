#include <string>

#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "game/GameController.h"
#include "game/PlayEffects.h"
#include "game/PlayerController.h"
#include "scenes/GameContent.h"
#include "scenes/SceneParts.h"
#include "scenes/UiBuilder.h"
#include "ui/CoinBalanceText.h"
#include "ui/GradientBackground.h"
#include "ui/SettingSwitch.h"
#include "ui/UIController.h"

namespace ringfall {

namespace {

using engine::Color;
using engine::Delegate;
using engine::SceneObject;
using engine::TextAnchor;
using ui::At;
using ui::Fill;
namespace colors = ui::colors;

// The height of the ad banners at the top and the bottom of the screen, kept clear of the HUD.
constexpr float BANNER_ROOM = 150;
// Dark and translucent: reads over the light backdrop and over every ring colour.
constexpr Color TRACK{0.06f, 0.07f, 0.12f, 0.22f};
constexpr Color PLATE{0.06f, 0.07f, 0.12f, 0.5f};
constexpr Color SOFT_BUTTON{0.1f, 0.11f, 0.16f, 0.55f};
constexpr Color WARNING{1.0f, 0.45f, 0.4f, 1};
constexpr Color BANNER{0.06f, 0.07f, 0.12f, 0.78f};
// The flash of a breaking ball: white, and starting at the strength the effect gives it.
constexpr Color FLASH{1, 1, 1, 0};

void BuildTopBar(ui::UiBuilder& ui, SceneObject& hud, UIController& view) {
    auto& bar = ui.Group("LevelBar", hud, At(0.5f, 1, 0, -BANNER_ROOM - 140, 760, 120));
    auto& current = ui.Panel("CurrentLevelBadge", bar, At(0, 0.5f, 60, 0, 120, 120), colors::ACCENT);
    view.currentLevelText = &ui.Label("CurrentLevelText", current, Fill(), "1", 62, colors::WHITE);
    auto& track = ui.Panel("LevelProgressTrack", bar, At(0.5f, 0.5f, 0, 0, 480, 36), TRACK);
    auto& fill = ui.Panel("LevelProgressFill", track, Fill(), colors::ACCENT);
    auto* fillImage = fill.GetComponent<engine::Image>();
    fillImage->type = engine::Image::Type::Filled;
    fillImage->SetFillAmount(0);
    view.levelProgressImage = fillImage;
    auto& next = ui.Panel("NextLevelBadge", bar, At(1, 0.5f, -60, 0, 120, 120), PLATE);
    view.nextLevelText = &ui.Label("NextLevelText", next, Fill(), "2", 62, colors::WHITE);

    // White on a dark plate: legible over the pale backdrops and the dark ones alike.
    auto& scorePlate = ui.Panel("ScorePlate", hud, At(0.5f, 1, 0, -BANNER_ROOM - 300, 360, 170), PLATE);
    view.scoreText = &ui.Label("ScoreText", scorePlate, Fill(), "0", 140, colors::WHITE);

    // The balance; the ad orchestrator finds it by its name to show coins a video has earned.
    auto& coins = ui.Panel("Coins", hud, At(1, 1, -170, -BANNER_ROOM - 40, 280, 80), PLATE);
    ui.Panel("CoinIcon", coins, At(1, 0.5f, -30, 0, 46, 46), colors::GOLD);
    view.totaldiamonds = &ui.Label("Daimonds", coins, At(0.5f, 0.5f, -40, 0, 200, 80), "0", 56, colors::WHITE,
                                   TextAnchor::MiddleRight);
    view.totaldiamonds->Object().AddComponent<CoinBalanceText>();
    // The shop and the daily gift open from the other corner; what they open is built with the monetization.
    ui.Button("ShopButton", hud, At(0, 1, 120, -BANNER_ROOM - 40, 190, 76), "Shop", SOFT_BUTTON,
              colors::WHITE, {}, true, 44);
    ui.Button("DailyButton", hud, At(0, 1, 330, -BANNER_ROOM - 40, 190, 76), "Daily", SOFT_BUTTON,
              colors::WHITE, {}, true, 44);
}

void BuildStartHint(ui::UiBuilder& ui, SceneObject& hud, UIController& view) {
    auto& hint = ui.Panel("TapToPlay", hud, At(0.5f, 0.3f, 0, 0, 900, 240), PLATE);
    ui.Label("TapToPlayText", hint, At(0.5f, 0.5f, 0, 40, 900, 110), "Tap and hold", 88, colors::WHITE);
    ui.Label("TapToPlayHint", hint, At(0.5f, 0.5f, 0, -60, 900, 70), "Let go before the dark segments", 46,
             Color(1, 1, 1, 0.9f));
    view.tapToPlayObject = &hint;
}

// A square switch of the settings group, hidden until the group opens: the setting's name above its state.
// Its side is 48 dp on the narrowest phones, where the reference screen's 1080 units span 320 dp.
SceneObject& BuildSwitch(ui::UiBuilder& ui, SceneObject& hud, const std::string& name,
                         const std::string& label, SettingSwitch::Setting setting, int column) {
    constexpr float SIDE = 170;
    constexpr float LEFT = 330;   // clear of the Privacy and Screenshot column
    constexpr float BOTTOM = 136; // above Rate us, and below the start hint
    constexpr float GAP = 20;
    const float x = LEFT + SIDE / 2 + static_cast<float>(column) * (SIDE + GAP);
    auto& face = ui.Panel(name, hud, At(0, 0, x, BANNER_ROOM + BOTTOM + SIDE / 2, SIDE, SIDE), SOFT_BUTTON,
                          false, true);
    auto& toggle = face.AddComponent<SettingSwitch>();
    toggle.setting = setting;
    toggle.face = face.GetComponent<engine::Image>();
    face.AddComponent<engine::Button>().onClick += Delegate<void()>::Bind(&toggle, &SettingSwitch::Toggle);
    ui.Label(name + "Label", face, At(0.5f, 0.5f, 0, 32, SIDE, 60), label, 40, colors::WHITE);
    toggle.stateText =
        &ui.Label(name + "State", face, At(0.5f, 0.5f, 0, -36, SIDE, 60), "On", 40, colors::WHITE);
    return face;
}

void BuildSettingsGroup(ui::UiBuilder& ui, SceneObject& hud, UIController& view) {
    auto bind = [&view](void (UIController::*method)()) { return Delegate<void()>::Bind(&view, method); };
    view.Settings = &ui.Button("SettingsButton", hud, At(0, 0, 170, BANNER_ROOM + 80, 270, 110), "Settings",
                               SOFT_BUTTON, colors::WHITE, bind(&UIController::OnSettingsClick), true, 46)
                         .Object();
    view.Privacy = &ui.Button("PrivacyButton", hud, At(0, 0, 170, BANNER_ROOM + 210, 270, 110), "Privacy",
                              SOFT_BUTTON, colors::WHITE, bind(&UIController::OnPrivacyClick), false, 46)
                        .Object();
    view.Share = &ui.Button("ShareButton", hud, At(0, 0, 170, BANNER_ROOM + 340, 270, 110), "Screenshot",
                            SOFT_BUTTON, colors::WHITE, bind(&UIController::OnShareClick), false, 46)
                      .Object();
    view.Rate = &ui.Button("RateButton", hud, At(1, 0, -170, BANNER_ROOM + 80, 270, 110), "Rate us",
                           SOFT_BUTTON, colors::WHITE, bind(&UIController::OnRateClick), true, 46)
                     .Object();
    // The switches: a row of squares beside Privacy and Screenshot, from the same corner.
    view.soundSwitch = &BuildSwitch(ui, hud, "SoundSwitch", "Sound", SettingSwitch::Setting::Sound, 0);
    view.musicSwitch = &BuildSwitch(ui, hud, "MusicSwitch", "Music", SettingSwitch::Setting::Music, 1);
    view.vibrationSwitch =
        &BuildSwitch(ui, hud, "VibrationSwitch", "Vibrate", SettingSwitch::Setting::Vibration, 2);
}

void BuildGameOver(ui::UiBuilder& ui, SceneObject& hud, UIController& view, GameController& game) {
    auto& panel = ui.Panel("GameOverPanel", hud, Fill(), colors::DIM, false, true);
    view.gameOverPanel = &panel;

    // The revive offer with its countdown.
    auto& revive = ui.Group("ReviveGameOverPanel", panel, Fill(), false);
    view.reviveGameOverPanel = &revive;
    ui.Label("ReviveTitle", revive, At(0.5f, 0.76f, 0, 0, 1000, 150), "Revive?", 120, colors::WHITE);
    view.reviveTimer =
        &ui.Label("ReviveTimer", revive, At(0.5f, 0.63f, 0, 0, 400, 300), "8", 260, colors::GOLD);
    view.self = &ui.Button("ReviveCoinsButton", revive, At(0.5f, 0.49f, 0, 0, 720, 170), "Revive: 300 coins",
                           colors::GOLD, colors::INK,
                           Delegate<void()>::Bind(&game, &GameController::reviveoncoins), true, 60)
                     .Object();
    // "or" stands between the coin revive and the video revive; with too few coins, the notice replaces both
    // the coin button and the "or".
    view.orObject =
        &ui.Label("OrText", revive, At(0.5f, 0.42f, 0, 0, 300, 80), "or", 50, colors::WHITE).Object();
    ui.Button("ReviveVideoButton", revive, At(0.5f, 0.35f, 0, 0, 720, 170), "Revive: watch a video",
              colors::ACCENT, colors::WHITE, Delegate<void()>::Bind(&game, &GameController::isrevads), true,
              60);
    view.notenoughcash = &ui.Label("NotEnoughCash", revive, At(0.5f, 0.49f, 0, 0, 1000, 100),
                                   "Not enough coins", 64, WARNING, TextAnchor::MiddleCenter, false)
                              .Object();
    view.skipReviveButton = &ui.Button("SkipReviveButton", revive, At(0.5f, 0.22f, 0, 0, 520, 130),
                                       "No thanks", Color(1, 1, 1, 0.16f), colors::WHITE,
                                       Delegate<void()>::Bind(&view, &UIController::SkipRevive), false, 56)
                                 .Object();

    // The result: score counted up, best score, and the way back in.
    auto& result = ui.Group("DefaultGameOverPanel", panel, Fill(), false);
    view.defaultGameOverPanel = &result;
    // Tall enough for the coins the result gives, under the best score.
    auto& card = ui.Panel("ResultCard", result, At(0.5f, 0.58f, 0, 0, 860, 900), colors::CARD);
    ui.Label("GameOverTitle", card, At(0.5f, 1, 0, -120, 800, 140), "Game over", 100, colors::INK);
    ui.Label("ScoreLabel", card, At(0.5f, 1, 0, -255, 800, 70), "Score", 50, colors::MUTED);
    view.resultScoreText =
        &ui.Label("ResultScoreText", card, At(0.5f, 1, 0, -380, 800, 170), "0", 150, colors::INK);
    ui.Label("BestLabel", card, At(0.5f, 1, 0, -520, 800, 70), "Best", 50, colors::MUTED);
    view.bestScoreText =
        &ui.Label("BestScoreText", card, At(0.5f, 1, 0, -610, 800, 110), "0", 84, colors::INK);
    // A retry after a declined revive comes without another advert: declining has already asked for one.
    ui.Button("RetryButton", result, At(0.5f, 0.19f, 0, 0, 640, 170), "Try again", colors::ACCENT,
              colors::WHITE, Delegate<void()>::Bind(&game, &GameController::ReplayLevelButtont), true, 66);
}

void BuildWin(ui::UiBuilder& ui, SceneObject& hud, UIController& view, GameController& game) {
    auto& panel = ui.Panel("WinPanel", hud, Fill(), Color(0.04f, 0.05f, 0.1f, 0.55f), false, true);
    view.winPanel = &panel;
    // The level and "Complete!" on one banner, which pops in when the level is won.
    auto& banner = ui.Panel("WinBanner", panel, At(0.5f, 0.6f, 0, 0, 1080, 360), BANNER);
    view.levelText =
        &ui.Label("LevelText", banner, At(0.5f, 0.5f, 0, 80, 1000, 170), "Level 1", 130, colors::WHITE);
    ui.Label("CompleteText", banner, At(0.5f, 0.5f, 0, -80, 1000, 140), "Complete!", 120, colors::GOLD);
    if (game.playEffects != nullptr) {
        game.playEffects->winBanner = &banner.GetTransform();
    }
    ui.Button("NextButton", panel, At(0.5f, 0.3f, 0, 0, 640, 170), "Next level", colors::GOOD, colors::WHITE,
              Delegate<void()>::Bind(&game, &GameController::ReplayLevelButton), true, 66);
}

} // namespace

void BuildGameHud(engine::Engine& e, GameContent& content, SceneObject& hud, GameController& game,
                  PlayerController& player) {
    ui::UiBuilder ui(e);

    auto& backdrop = ui.Canvas("Background", ui::order::BACKGROUND, false);
    auto& image = ui.Group("BackgroundImage", backdrop, Fill()).AddComponent<engine::RawImage>();
    image.raycastTarget = false;
    auto& gradient = backdrop.AddComponent<GradientBackground>();
    gradient.backgroundImage = &image;
    game.gradientBackground = &gradient;
    backdrop.SetActive(true);

    auto& view = hud.AddComponent<UIController>();
    view.playerController = &player;
    view.storeUrl = content.config.storeUrl;
    view.privacyUrl = content.config.privacyUrl;
    BuildTopBar(ui, hud, view);
    BuildStartHint(ui, hud, view);
    BuildSettingsGroup(ui, hud, view);
    BuildGameOver(ui, hud, view, game);
    BuildWin(ui, hud, view, game);
    // Last on the HUD, so it lights up everything under it; it never takes the pointer.
    auto& flash = ui.Panel("DeathFlash", hud, Fill(), FLASH, false);
    if (game.playEffects != nullptr) {
        game.playEffects->flashImage = flash.GetComponent<engine::Image>();
    }
    game.uiController = &view;
}

} // namespace ringfall
