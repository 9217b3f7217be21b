#include <string>

#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/ui/Button.h"
#include "game/GameController.h"
#include "monetization/Audiovolume.h"
#include "monetization/Checkforskipped.h"
#include "monetization/Checkshop.h"
#include "monetization/DailyRewards.h"
#include "monetization/Iaptest.h"
#include "monetization/InitializeAdsScript.h"
#include "monetization/IntegrationDailyRewards.h"
#include "monetization/Itsdiamonds.h"
#include "monetization/Load.h"
#include "monetization/Shopnow.h"
#include "monetization/Videobanner.h"
#include "scenes/DailyClaimButton.h"
#include "scenes/GameContent.h"
#include "scenes/PanelSwitch.h"
#include "scenes/SceneParts.h"
#include "scenes/UiBuilder.h"
#include "ui/CoinBalanceText.h"
#include "ui/UIController.h"

namespace ringfall {

namespace {

using engine::Color;
using engine::Delegate;
using engine::SceneObject;
using ui::At;
using ui::Fill;
namespace colors = ui::colors;

// Coins a result panel gives each time it opens: a win pays more than a loss.
constexpr int WIN_COINS = 50;
constexpr int LOSS_COINS = 10;
constexpr Color SHOP_GOLD{0.98f, 0.66f, 0.12f, 1};
constexpr Color CARD_GOLD = colors::GOLD_ON_CARD; // gold that reads on the light card

template <typename T> Delegate<void()> Call(T& target, void (T::*method)()) {
    return Delegate<void()>::Bind(&target, method);
}

// What a result panel has just given, on the dark panel or on the light card.
void CoinLine(ui::UiBuilder& ui, SceneObject& parent, const ui::Place& place, int coins, Color color) {
    ui.Label("CoinsGiven", parent, place, "+" + std::to_string(coins) + " coins", ui::type::LABEL, color);
}

// The balance after a grant: a coin and the number.
engine::Text& Balance(ui::UiBuilder& ui, SceneObject& parent, const ui::Place& place, const std::string& name,
                      Color color) {
    auto& row = ui.Group(name + "Row", parent, place);
    ui.Icon(name + "Coin", row, At(0.5f, 0.5f, -30, 0, 40, 40), ui::Icon::Coin);
    auto& text = ui.Label(name, row, At(0.5f, 0.5f, 100, 0, 200, 60), "0", ui::type::BODY, color,
                          engine::TextAnchor::MiddleLeft);
    text.Object().AddComponent<CoinBalanceText>();
    return text;
}

void BuildWinCoins(ui::UiBuilder& ui, UIController& view) {
    auto& group = ui.Group("WinCoinsPanel", *view.winPanel, Fill());
    auto& panel = group.AddComponent<Itsdiamonds>();
    panel.coinstogave = WIN_COINS;
    CoinLine(ui, group, At(0.5f, 0.47f, 0, 0, 1000, 90), WIN_COINS, colors::GOLD);
    panel.totaldiamonds = &Balance(ui, group, At(0.5f, 0.425f, 0, 0, 300, 60), "WinCoinsText", colors::WHITE);
    ui.Button("WinVideoButton", group, At(0.5f, 0.36f, 0, 0, 860, ui::MIN_BUTTON),
              "Watch a video: +300 coins", SHOP_GOLD, colors::INK, Call(panel, &Itsdiamonds::isvidclam), true,
              ui::type::LABEL);
}

void BuildLossCoins(ui::UiBuilder& ui, UIController& view) {
    SceneObject& result = *view.defaultGameOverPanel;
    // The advert a result shown without a declined revive still owes.
    result.AddComponent<Checkforskipped>();
    auto& group = ui.Group("FailCoinsPanel", result, Fill());
    auto& panel = group.AddComponent<Itsdiamonds>();
    panel.coinstogave = LOSS_COINS;
    // On the result card, under the best score.
    SceneObject& card = result.GetTransform().Find("ResultCard")->Object();
    CoinLine(ui, card, At(0.5f, 1, 0, -720, 800, 80), LOSS_COINS, CARD_GOLD);
    panel.totaldiamonds = &Balance(ui, card, At(0.5f, 1, 0, -810, 300, 60), "FailCoinsText", colors::MUTED);
    ui.Button("FailVideoButton", group, At(0.5f, 0.3f, 0, 0, 860, ui::MIN_BUTTON),
              "Watch a video: +100 coins", SHOP_GOLD, colors::INK, Call(panel, &Itsdiamonds::isvidclamfail),
              true, ui::type::LABEL);
}

SceneObject& BuildShop(ui::UiBuilder& ui, SceneObject& hud, SceneObject& shopButton) {
    auto& shop = ui.Panel("ShopPanel", hud, Fill(), colors::SCREEN, false, true);
    auto& card = ui.Panel("ShopCard", shop, At(0.5f, 0.52f, 0, 0, 960, 1000), colors::CARD);
    ui.Label("ShopTitle", card, At(0.5f, 1, 0, -110, 800, 130), "Coins", ui::type::HEADING, colors::INK);
    auto& iap = shop.AddComponent<Iaptest>();
    iap.totaldiamonds =
        &ui.Label("ShopCoinsText", card, At(0.5f, 1, 0, -230, 800, 90), "0", ui::type::LEAD, colors::INK);
    // The balance as stored whenever the shop opens, and after every grant while it is open.
    iap.totaldiamonds->Object().AddComponent<CoinBalanceText>();
    // For a player who has not won a level yet.
    iap.extra = &ui.Label("NewPlayerOffer", card, At(0.5f, 1, 0, -340, 800, 70),
                          "Welcome! Start with more coins:", ui::type::BODY, colors::MUTED)
                     .Object();
    ui.Button("WatchVideoButton", card, At(0.5f, 1, 0, -480, 860, ui::MIN_BUTTON),
              "Watch a video: +500 coins", SHOP_GOLD, colors::INK, Call(iap, &Iaptest::isadswv), true,
              ui::type::LABEL);
    ui.Label("ShopNote", card, At(0.5f, 1, 0, -650, 880, 120), "Coins buy a revive\nwhen the ball breaks",
             ui::type::CAPTION, colors::MUTED);

    // Closing asks for the shop's one advert of the session, then closes.
    auto& shopnow = shop.AddComponent<Shopnow>();
    auto& closer = shop.AddComponent<PanelSwitch>();
    closer.target = &shop;
    auto& close =
        ui.Button("CloseShopButton", card, At(0.5f, 0, 0, 130, 520, ui::MIN_BUTTON), "Close", colors::ACCENT,
                  colors::WHITE, Call(shopnow, &Shopnow::isads), true, ui::type::LABEL);
    ui.ButtonIcon(close, ui::Icon::Close);
    close.onClick += Call(closer, &PanelSwitch::Close);

    // While open: the game is silent, the top banner and the shop button make way.
    shop.AddComponent<Audiovolume>();
    shop.AddComponent<Videobanner>().L = &shopButton;

    auto& opener = shopButton.AddComponent<PanelSwitch>();
    opener.target = &shop;
    shopButton.GetComponent<engine::Button>()->onClick += Call(opener, &PanelSwitch::Open);
    return shop;
}

SceneObject& BuildDailyRewards(ui::UiBuilder& ui, SceneObject& hud, engine::Text& balance,
                               SceneObject& dailyButton) {
    auto& panel = ui.Panel("DailyRewardPanel", hud, Fill(), colors::SCREEN, false, true);
    auto& card = ui.Panel("DailyCard", panel, At(0.5f, 0.52f, 0, 0, 960, 1000), colors::CARD);
    ui.Label("DailyTitle", card, At(0.5f, 1, 0, -110, 800, 130), "Daily gift", ui::type::HEADING,
             colors::INK);
    ui.Label("DailyLine", card, At(0.5f, 1, 0, -230, 800, 70), "A gift a day, seven days in a row",
             ui::type::CAPTION, colors::MUTED);
    auto& claim = panel.AddComponent<DailyClaimButton>();
    ui.Button("ClaimDailyButton", card, At(0.5f, 1, 0, -390, 720, ui::MIN_BUTTON), "Claim today's gift",
              colors::GOOD, colors::WHITE, Call(claim, &DailyClaimButton::OnClick), true, ui::type::LABEL);

    // The claim screen: what today gave.
    auto& claimed = ui.Group("DailyRewardClaimed", card, At(0.5f, 1, 0, -590, 800, 220), false);
    // A medallion in the colour of what the day gave, with a star on it.
    auto& picture = ui.Panel("DailyRewardPicture", claimed, At(0.5f, 1, 0, -50, 90, 90), colors::GOLD);
    picture.GetComponent<engine::Image>()->cornerRadius = 45;
    ui.Icon("DailyRewardStar", picture, At(0.5f, 0.5f, 0, 0, 64, 64), ui::Icon::Star);
    auto& text =
        ui.Label("DailyRewardText", claimed, At(0.5f, 1, 0, -160, 800, 80), "", ui::type::LABEL, colors::INK);

    auto& closer = panel.AddComponent<PanelSwitch>();
    closer.target = &panel;
    ui.ButtonIcon(ui.Button("CloseDailyButton", card, At(0.5f, 0, 0, 130, 520, ui::MIN_BUTTON), "Close",
                            colors::ACCENT, colors::WHITE, Call(closer, &PanelSwitch::Close), true,
                            ui::type::LABEL),
                  ui::Icon::Close);
    panel.AddComponent<Audiovolume>();
    panel.AddComponent<Videobanner>().L = &dailyButton;

    // The calendar lives on the HUD, so that it is there before its panel is first opened.
    auto& calendar = hud.AddComponent<DailyRewards>();
    calendar.rewardPanel = &claimed;
    calendar.rewardImage = picture.GetComponent<engine::Image>();
    calendar.rewardText = &text;
    calendar.totaldiamonds = &balance;
    // Days 1 and 2 pay coins; the rest of the week gives keepsakes, named without a number.
    calendar.rewards = {{
        {"Coins", DailyRewards::DAY_1_COINS, colors::GOLD},
        {"Coins", DailyRewards::DAY_2_COINS, colors::GOLD},
        {"a bronze star", 0, Color(0.8f, 0.5f, 0.25f)},
        {"a silver star", 0, Color(0.78f, 0.8f, 0.84f)},
        {"a gold star", 0, colors::GOLD},
        {"a ruby", 0, Color(0.86f, 0.1f, 0.3f)},
        {"the crown", 0, Color(1.0f, 0.84f, 0.0f)},
    }};
    hud.AddComponent<IntegrationDailyRewards>();

    auto& opener = dailyButton.AddComponent<PanelSwitch>();
    opener.target = &panel;
    dailyButton.GetComponent<engine::Button>()->onClick += Call(opener, &PanelSwitch::Open);
    return panel;
}

} // namespace

void BuildMonetization(engine::Engine& e, GameContent& content, SceneObject& hud, UIController& view,
                       GameController& game) {
    ui::UiBuilder ui(e);

    // The overlay shown for a moment as an advert opens; it hides itself.
    auto& overlayCanvas = ui.Canvas("AdsOverlay", ui::order::ADS_OVERLAY);
    auto& overlay = ui.Panel("LoadingOverlay", overlayCanvas, Fill(), colors::DIM, false, true);
    ui.Label("LoadingText", overlay, At(0.5f, 0.5f, 0, 0, 900, 120), "Loading...", ui::type::LEAD,
             colors::WHITE);
    overlay.AddComponent<Load>();

    auto& adsObject = e.CreateObject("AdsManager", nullptr, false);
    auto& ads = adsObject.AddComponent<InitializeAdsScript>();
    ads.gameId = content.config.videoAdsGameId;
    ads.interstitialAdUnitId = content.config.interstitialAdUnitId;
    ads.bannerAdUnitId = content.config.bannerAdUnitId;
    ads.rewardedVideoAdUnitId = content.config.rewardedVideoAdUnitId;
    ads.Load = &overlay;
    game.onsuccessnext += Call(ads, &InitializeAdsScript::onsuccessnext);
    game.onrevive += Call(ads, &InitializeAdsScript::onrevive);
    view.onfailnothanks += Call(ads, &InitializeAdsScript::onfailnothanks);

    BuildWinCoins(ui, view);
    BuildLossCoins(ui, view);
    // The HUD is not active yet: its buttons are found below it, not in the scene.
    SceneObject& shopButton = hud.GetTransform().Find("ShopButton")->Object();
    SceneObject& dailyButton = hud.GetTransform().Find("DailyButton")->Object();
    SceneObject& shop = BuildShop(ui, hud, shopButton);
    SceneObject& daily = BuildDailyRewards(ui, hud, *view.totaldiamonds, dailyButton);
    // Opening the shop closes the daily gift, so panels never stack.
    hud.AddComponent<Shopnow>().allaoofers = {};
    shop.GetComponent<Shopnow>()->allaoofers = {&daily};
    // Once a launch the shop opens by itself when the game first appears.
    hud.AddComponent<Checkshop>().shop = &shop;

    adsObject.SetActive(true);
}

} // namespace ringfall
