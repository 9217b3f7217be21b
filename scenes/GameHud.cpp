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
// Dark and translucent, yet dark enough that white text on them reads over the palest backdrop and the
// brightest ring alike.
constexpr Color TRACK{0.06f, 0.07f, 0.12f, 0.35f};
constexpr Color PLATE = colors::PLATE;
constexpr Color SOFT_BUTTON{0.1f, 0.11f, 0.16f, 0.8f};
constexpr Color WARNING = colors::WARNING;
constexpr Color BANNER{0.06f, 0.07f, 0.12f, 0.9f};
// The flash of a breaking ball: white, and starting at the strength the effect gives it.
constexpr Color FLASH{1, 1, 1, 0};

// The HUD's rows, from the top edge down and the bottom edge up: the ad banners' room, then rows of buttons
// at least a finger high.
constexpr float EDGE = 40; // from the screen's sides
constexpr float GAP = 20;
constexpr float BUTTON = ui::MIN_BUTTON;
constexpr float TOP_ROW = -BANNER_ROOM - GAP - BUTTON / 2;   // shop, daily, coins
constexpr float LEVEL_ROW = TOP_ROW - BUTTON / 2 - GAP - 70; // the level bar, 120 high
constexpr float SCORE_ROW = LEVEL_ROW - 60 - GAP - 85;       // the score plate, 170 high
constexpr float BOTTOM_ROW = BANNER_ROOM + GAP + BUTTON / 2; // settings, rate
constexpr float SETTINGS_ROW = BOTTOM_ROW + BUTTON + GAP;    // what the settings open
constexpr float WIDE_BUTTON = 300;

void BuildTopBar(ui::UiBuilder& ui, SceneObject& hud, UIController& view) {
    // The shop and the daily gift in the top left corner; what they open is built with the monetization.
    auto& shop = ui.Button("ShopButton", hud, At(0, 1, EDGE + 110, TOP_ROW, 220, BUTTON), "Shop", SOFT_BUTTON,
                           colors::WHITE, {}, true, ui::type::CAPTION);
    ui.ButtonIcon(shop, ui::Icon::Shop);
    auto& daily = ui.Button("DailyButton", hud, At(0, 1, EDGE + 220 + GAP + 110, TOP_ROW, 220, BUTTON),
                            "Daily", SOFT_BUTTON, colors::WHITE, {}, true, ui::type::CAPTION);
    ui.ButtonIcon(daily, ui::Icon::Gift);
    // The balance in the other corner; the ad orchestrator finds it by its name to show coins a video has
    // earned.
    auto& coins = ui.Panel("Coins", hud, At(1, 1, -EDGE - 150, TOP_ROW, 300, 110), PLATE);
    ui.Icon("CoinIcon", coins, At(1, 0.5f, -34, 0, 56, 56), ui::Icon::Coin);
    view.totaldiamonds = &ui.Label("Daimonds", coins, At(0.5f, 0.5f, -40, 0, 200, 80), "0", ui::type::LABEL,
                                   colors::WHITE, TextAnchor::MiddleRight);
    view.totaldiamonds->Object().AddComponent<CoinBalanceText>();

    auto& bar = ui.Group("LevelBar", hud, At(0.5f, 1, 0, LEVEL_ROW, 760, 120));
    auto& current = ui.Panel("CurrentLevelBadge", bar, At(0, 0.5f, 60, 0, 120, 120), colors::ACCENT);
    view.currentLevelText =
        &ui.Label("CurrentLevelText", current, Fill(), "1", ui::type::LABEL, colors::WHITE);
    auto& track = ui.Panel("LevelProgressTrack", bar, At(0.5f, 0.5f, 0, 0, 480, 36), TRACK);
    auto& fill = ui.Panel("LevelProgressFill", track, Fill(), colors::ACCENT);
    auto* fillImage = fill.GetComponent<engine::Image>();
    fillImage->type = engine::Image::Type::Filled;
    fillImage->SetFillAmount(0);
    view.levelProgressImage = fillImage;
    auto& next = ui.Panel("NextLevelBadge", bar, At(1, 0.5f, -60, 0, 120, 120), PLATE);
    view.nextLevelText = &ui.Label("NextLevelText", next, Fill(), "2", ui::type::LABEL, colors::WHITE);

    // White on a dark plate: legible over the pale backdrops and the dark ones alike.
    auto& scorePlate = ui.Panel("ScorePlate", hud, At(0.5f, 1, 0, SCORE_ROW, 360, 170), PLATE);
    view.scoreText = &ui.Label("ScoreText", scorePlate, Fill(), "0", ui::type::HERO, colors::WHITE);
}

void BuildStartHint(ui::UiBuilder& ui, SceneObject& hud, UIController& view) {
    // Under the score, above the ball, where the combo bar shows once play has begun and the hint has gone;
    // clear of the settings group's rows, which may be open before the first hold.
    auto& hint = ui.Panel("TapToPlay", hud, At(0.5f, 1, 0, SCORE_ROW - 85 - GAP - 90, 940, 180), PLATE);
    ui.Label("TapToPlayText", hint, At(0.5f, 0.5f, 0, 35, 900, 90), "Tap and hold", ui::type::LEAD,
             colors::WHITE);
    ui.Label("TapToPlayHint", hint, At(0.5f, 0.5f, 0, -45, 900, 56), "Let go before the dark segments",
             ui::type::BODY, colors::SOFT);
    view.tapToPlayObject = &hint;
}

// A square switch of the settings group, hidden until the group opens: the setting's name above its state.
// Its side is 48 dp on the narrowest phones, where the reference screen's 1080 units span 320 dp.
SceneObject& BuildSwitch(ui::UiBuilder& ui, SceneObject& hud, const std::string& name,
                         SettingSwitch::Setting setting, ui::Icon onIcon, ui::Icon offIcon, int column) {
    // Squares a finger wide in the row above the settings row, from the left edge.
    const float x = EDGE + BUTTON / 2 + static_cast<float>(column) * (BUTTON + GAP);
    auto& face = ui.Panel(name, hud, At(0, 0, x, SETTINGS_ROW + BUTTON + GAP, BUTTON, BUTTON), SOFT_BUTTON,
                          false, true);
    auto& toggle = face.AddComponent<SettingSwitch>();
    toggle.setting = setting;
    toggle.face = face.GetComponent<engine::Image>();
    toggle.onIcon = onIcon;
    toggle.offIcon = offIcon;
    face.AddComponent<engine::Button>().onClick += Delegate<void()>::Bind(&toggle, &SettingSwitch::Toggle);
    toggle.icon = &ui.Icon(name + "Icon", face, At(0.5f, 0.5f, 0, 26, 72, 72), onIcon);
    toggle.stateText = &ui.Label(name + "State", face, At(0.5f, 0.5f, 0, -44, BUTTON - 20, 60), "On",
                                 ui::type::CAPTION, colors::WHITE);
    return face;
}

void BuildSettingsGroup(ui::UiBuilder& ui, SceneObject& hud, UIController& view) {
    auto bind = [&view](void (UIController::*method)()) { return Delegate<void()>::Bind(&view, method); };
    // Settings and Rate in the bottom corners; Settings opens a row above it. The row above that one is
    // left free for three square switches (BUTTON x BUTTON, from the left edge, GAP apart).
    const float left = EDGE + WIDE_BUTTON / 2;
    auto& settings =
        ui.Button("SettingsButton", hud, At(0, 0, left, BOTTOM_ROW, WIDE_BUTTON, BUTTON), "Settings",
                  SOFT_BUTTON, colors::WHITE, bind(&UIController::OnSettingsClick), true, ui::type::CAPTION);
    ui.ButtonIcon(settings, ui::Icon::Gear);
    view.Settings = &settings.Object();
    view.Privacy =
        &ui.Button("PrivacyButton", hud, At(0, 0, left, SETTINGS_ROW, WIDE_BUTTON, BUTTON), "Privacy",
                   SOFT_BUTTON, colors::WHITE, bind(&UIController::OnPrivacyClick), false, ui::type::CAPTION)
             .Object();
    view.Share =
        &ui.Button("ShareButton", hud, At(0, 0, EDGE + WIDE_BUTTON + GAP + 170, SETTINGS_ROW, 340, BUTTON),
                   "Screenshot", SOFT_BUTTON, colors::WHITE, bind(&UIController::OnShareClick), false,
                   ui::type::CAPTION)
             .Object();
    view.Rate =
        &ui.Button("RateButton", hud, At(1, 0, -left, BOTTOM_ROW, WIDE_BUTTON, BUTTON), "Rate us",
                   SOFT_BUTTON, colors::WHITE, bind(&UIController::OnRateClick), true, ui::type::CAPTION)
             .Object();
    // The switches: a row of squares above Privacy and Screenshot, from the same corner, opened with them.
    view.soundSwitch = &BuildSwitch(ui, hud, "SoundSwitch", SettingSwitch::Setting::Sound, ui::Icon::SoundOn,
                                    ui::Icon::SoundOff, 0);
    view.musicSwitch = &BuildSwitch(ui, hud, "MusicSwitch", SettingSwitch::Setting::Music, ui::Icon::Music,
                                    ui::Icon::Music, 1);
    view.vibrationSwitch = &BuildSwitch(ui, hud, "VibrationSwitch", SettingSwitch::Setting::Vibration,
                                        ui::Icon::Vibration, ui::Icon::Vibration, 2);
}

void BuildGameOver(ui::UiBuilder& ui, SceneObject& hud, UIController& view, GameController& game) {
    auto& panel = ui.Panel("GameOverPanel", hud, Fill(), colors::SCREEN, false, true);
    view.gameOverPanel = &panel;
    if (game.playEffects != nullptr) {
        game.playEffects->deathBackdrop = panel.GetComponent<engine::Image>();
    }

    // The revive offer with its countdown.
    auto& revive = ui.Group("ReviveGameOverPanel", panel, Fill(), false);
    view.reviveGameOverPanel = &revive;
    ui.Label("ReviveTitle", revive, At(0.5f, 0.76f, 0, 0, 1000, 150), "Revive?", ui::type::TITLE,
             colors::WHITE);
    view.reviveTimer = &ui.Label("ReviveTimer", revive, At(0.5f, 0.63f, 0, 0, 400, 300), "8",
                                 ui::type::DISPLAY, colors::GOLD);
    view.self =
        &ui.Button("ReviveCoinsButton", revive, At(0.5f, 0.49f, 0, 0, 800, 170), "Revive: 300 coins",
                   colors::GOLD, colors::INK, Delegate<void()>::Bind(&game, &GameController::reviveoncoins),
                   true, ui::type::LABEL)
             .Object();
    // "or" stands between the coin revive and the video revive; with too few coins, the notice replaces both
    // the coin button and the "or".
    view.orObject =
        &ui.Label("OrText", revive, At(0.5f, 0.42f, 0, 0, 300, 80), "or", ui::type::BODY, colors::WHITE)
             .Object();
    ui.Button("ReviveVideoButton", revive, At(0.5f, 0.35f, 0, 0, 800, 170), "Revive: watch a video",
              colors::ACCENT, colors::WHITE, Delegate<void()>::Bind(&game, &GameController::isrevads), true,
              ui::type::LABEL);
    view.notenoughcash =
        &ui.Label("NotEnoughCash", revive, At(0.5f, 0.49f, 0, 0, 1000, 100), "Not enough coins",
                  ui::type::LABEL, WARNING, TextAnchor::MiddleCenter, false)
             .Object();
    view.skipReviveButton =
        &ui.Button("SkipReviveButton", revive, At(0.5f, 0.22f, 0, 0, 520, ui::MIN_BUTTON), "No thanks",
                   Color(1, 1, 1, 0.16f), colors::WHITE,
                   Delegate<void()>::Bind(&view, &UIController::SkipRevive), false, ui::type::LABEL)
             .Object();

    // The result: score counted up, best score, and the way back in.
    auto& result = ui.Group("DefaultGameOverPanel", panel, Fill(), false);
    view.defaultGameOverPanel = &result;
    // Tall enough for the coins the result gives, under the best score.
    auto& card = ui.Panel("ResultCard", result, At(0.5f, 0.6f, 0, 0, 860, 900), colors::CARD);
    ui.Label("GameOverTitle", card, At(0.5f, 1, 0, -120, 800, 140), "Game over", ui::type::HEADING,
             colors::INK);
    ui.Label("ScoreLabel", card, At(0.5f, 1, 0, -255, 800, 70), "Score", ui::type::BODY, colors::MUTED);
    view.resultScoreText =
        &ui.Label("ResultScoreText", card, At(0.5f, 1, 0, -380, 800, 170), "0", ui::type::HERO, colors::INK);
    ui.Label("BestLabel", card, At(0.5f, 1, 0, -520, 800, 70), "Best", ui::type::BODY, colors::MUTED);
    view.bestScoreText =
        &ui.Label("BestScoreText", card, At(0.5f, 1, 0, -610, 800, 110), "0", ui::type::HEADING, colors::INK);
    // A retry after a declined revive comes without another advert: declining has already asked for one.
    auto& retry = ui.Button(
        "RetryButton", result, At(0.5f, 0.19f, 0, 0, 640, 170), "Try again", colors::ACCENT, colors::WHITE,
        Delegate<void()>::Bind(&game, &GameController::ReplayLevelButtont), true, ui::type::LEAD);
    ui.ButtonIcon(retry, ui::Icon::Play);
}

void BuildWin(ui::UiBuilder& ui, SceneObject& hud, UIController& view, GameController& game) {
    auto& panel = ui.Panel("WinPanel", hud, Fill(), colors::SCREEN, false, true);
    view.winPanel = &panel;
    // The level and "Complete!" on one banner, which pops in when the level is won.
    // Across the whole width, however wide the screen.
    auto& banner = ui.Panel("WinBanner", panel, {{0, 0.6f}, {1, 0.6f}, {0, 0}, {0, 360}, true}, BANNER);
    view.levelText = &ui.Label("LevelText", banner, At(0.5f, 0.5f, 0, 80, 1000, 170), "Level 1",
                               ui::type::TITLE, colors::WHITE);
    ui.Label("CompleteText", banner, At(0.5f, 0.5f, 0, -80, 1000, 140), "Complete!", ui::type::TITLE,
             colors::GOLD);
    if (game.playEffects != nullptr) {
        game.playEffects->winBanner = &banner.GetTransform();
    }
    auto& next = ui.Button("NextButton", panel, At(0.5f, 0.25f, 0, 0, 640, 170), "Next level", colors::GOOD,
                           colors::WHITE, Delegate<void()>::Bind(&game, &GameController::ReplayLevelButton),
                           true, ui::type::LEAD);
    ui.ButtonIcon(next, ui::Icon::Play);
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
