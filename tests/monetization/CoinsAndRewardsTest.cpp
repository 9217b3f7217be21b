/*
 * Runs the coin panel, the shop panel, the skipped check and the claim recorder on a fixed clock,
 * and reads the results back from the in-memory store. A test builds its object inactive, wires
 * the fields and then activates it, because activation is what runs the component's start-up code.
 * The fixtures stack up: the base one has no ad orchestrator, a derived one adds it on fake
 * networks, and another raises the calendar's claim event straight at the recorder. Singleton
 * pointers and the claim event are static, so the base fixture resets them around each test.
 */
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "../ui/UiFixture.h"
#include "FakeAds.h"
#include "engine/ui/Text.h"
#include "monetization/Checkforskipped.h"
#include "monetization/DailyRewards.h"
#include "monetization/Iaptest.h"
#include "monetization/InitializeAdsScript.h"
#include "monetization/IntegrationDailyRewards.h"
#include "monetization/Itsdiamonds.h"
#include "platform/ads/FakeAdNetworks.h"
#include "ui/UIController.h"

using engine::LogLevel;
using engine::SceneObject;
using engine::Text;
using ringfall::Checkforskipped;
using ringfall::DailyRewards;
using ringfall::Iaptest;
using ringfall::InitializeAdsScript;
using ringfall::IntegrationDailyRewards;
using ringfall::Itsdiamonds;
using ringfall::UIController;

namespace {

// The order fixes the positions in the vectors that Markers() returns: {0, 1, 0, 0} means that
// "isfivexvideo" is set and the other three are cleared.
constexpr const char* MARKERS[] = {"ismmvideo", "isfivexvideo", "isrevivevideo", "isfivexvideofail"};

// An engine on the fixed clock with an in-memory store, and no orchestrator: whatever would show an ad shows
// nothing.
class CoinsAndRewardsTest : public uitest::UiTest {
protected:
    CoinsAndRewardsTest() {
        // These statics outlive a fixture, so a pointer or listener left from an earlier test
        // would otherwise still be in place here.
        InitializeAdsScript::instance = nullptr;
        UIController::instance = nullptr;
        DailyRewards::onClaimPrize.Clear();
    }
    ~CoinsAndRewardsTest() override {
        // The engine goes down first, so the resets below also cover anything the components do to
        // these statics during teardown.
        engine.Shutdown();
        UIController::instance = nullptr;
        DailyRewards::onClaimPrize.Clear();
    }

    // A coin panel, created inactive so that its grant comes when the test shows it.
    Itsdiamonds& CoinPanel(int coins) {
        auto& panel = Make("CoinPanel", nullptr, false);
        auto& component = panel.AddComponent<Itsdiamonds>();
        // The label and the amount must be set before the panel is activated, since the grant made
        // at that moment uses both.
        component.totaldiamonds = &MakeWidget<Text>("Daimonds", &panel);
        component.coinstogave = coins;
        return component;
    }

    std::vector<int> Markers() const {
        std::vector<int> values;
        for (const char* key : MARKERS) {
            // An absent key reads as -1, which keeps "never written" apart from a written 0.
            values.push_back(prefs.GetInt(key, -1));
        }
        return values;
    }
    void SetMarkers(int value) {
        for (const char* key : MARKERS) {
            prefs.SetInt(key, value);
        }
    }
};

// Follows one balance through the grants: showing the panel gives 50, the first claim adds 300 to
// make 350, and the failure claim adds 100 to make 450. The label has to follow each change.
TEST_F(CoinsAndRewardsTest, CoinPanelGrantsEachTimeItIsShownAndItsClaimsAddToTheSameBalance) {
    Itsdiamonds& panel = CoinPanel(50);
    ASSERT_FALSE(prefs.HasKey("diamonds"));

    panel.Object().SetActive(true);
    EXPECT_EQ(prefs.GetInt("diamonds"), 50);
    EXPECT_EQ(panel.totaldiamonds->text, "50");

    panel.onclaim5x();
    EXPECT_EQ(prefs.GetInt("diamonds"), 350);
    EXPECT_EQ(panel.totaldiamonds->text, "350");

    panel.onclaim5xfail();
    EXPECT_EQ(panel.totaldiamonds->text, "450");

    // Coins earned elsewhere in between are kept: every grant reads the store afresh.
    prefs.SetInt("diamonds", 1000);
    // Hiding and showing the panel triggers the grant again, on top of the 1000 now stored rather
    // than the 450 last displayed.
    panel.Object().SetActive(false);
    panel.Object().SetActive(true);
    EXPECT_EQ(prefs.GetInt("diamonds"), 1050);
    EXPECT_EQ(panel.totaldiamonds->text, "1050");
}

TEST_F(CoinsAndRewardsTest, TheLatestCoinPanelIsTheInstanceUntilItIsDestroyed) {
    Itsdiamonds& first = CoinPanel(0);
    first.Object().SetActive(true);
    Itsdiamonds& second = CoinPanel(0);
    EXPECT_EQ(Itsdiamonds::instance, &first); // not created until it is first active
    second.Object().SetActive(true);
    EXPECT_EQ(Itsdiamonds::instance, &second);

    engine.Destroy(second.Object());
    // Destruction takes effect as the frame runs. Afterwards the instance is null; it does not
    // fall back to the first panel, although that one still exists.
    frames.Run(1);
    EXPECT_EQ(Itsdiamonds::instance, nullptr);
}

TEST_F(CoinsAndRewardsTest, VideoClaimsMarkTheirOwnFlowAndGrantNothingWithoutAnOrchestrator) {
    struct Case {
        const char* name;
        void (*press)(Itsdiamonds&);
        std::vector<int> markers;
    };
    for (const Case& c : {Case{"isvidclam", [](Itsdiamonds& p) { p.isvidclam(); }, {0, 1, 0, 0}},
                          Case{"isvidclamfail", [](Itsdiamonds& p) { p.isvidclamfail(); }, {0, 0, 0, 1}}}) {
        SCOPED_TRACE(c.name);
        Itsdiamonds& panel = CoinPanel(0);
        panel.Object().SetActive(true);
        // All markers start at 1, so a 0 afterwards proves that the claim wrote it and did not
        // merely leave it alone.
        SetMarkers(1);
        c.press(panel);
        EXPECT_EQ(Markers(), c.markers);
        EXPECT_EQ(prefs.GetInt("diamonds"), 0);
    }
}

// The shop panel as the Game scene has it: the extra offer visible until the panel is created.
class ShopPanelTest : public CoinsAndRewardsTest {
protected:
    Iaptest& ShopPanel() {
        auto& panel = Make("Shop", nullptr, false);
        auto& shop = panel.AddComponent<Iaptest>();
        // Both fields are wired while the panel is inactive, because activation decides at once
        // whether the extra offer stays visible.
        shop.totaldiamonds = &MakeWidget<Text>("ShopDiamonds", &panel);
        shop.extra = &Make("Extra", &panel);
        panel.SetActive(true);
        return shop;
    }
};

TEST_F(ShopPanelTest, ExtraOfferIsShownOnlyToPlayersStillOnTheFirstLevel) {
    struct Case {
        const char* name;
        int lastLevel; // -1: absent
        bool extraShown;
    };
    // A missing "lastLevel" counts the same as 0, so both show the offer; 1 is the first value
    // that hides it.
    for (const Case& c : {Case{"fresh install", -1, true}, Case{"first level", 0, true},
                          Case{"first level won", 1, false}, Case{"far on", 57, false}}) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case stored; without it the key could not be absent when a case
        // needs it to be.
        prefs.DeleteAll();
        if (c.lastLevel >= 0) {
            prefs.SetInt("lastLevel", c.lastLevel);
        }
        Iaptest& shop = ShopPanel();
        EXPECT_EQ(shop.extra->ActiveSelf(), c.extraShown);
    }
}

TEST_F(ShopPanelTest, ExtraOfferIsDecidedOnceAtCreation) {
    Iaptest& shop = ShopPanel();
    // At level 3 a newly created shop would hide the offer. This one was created with no level
    // stored, and showing it again does not repeat the decision.
    prefs.SetInt("lastLevel", 3);
    shop.Object().SetActive(false);
    shop.Object().SetActive(true);
    EXPECT_TRUE(shop.extra->ActiveSelf());
}

TEST_F(ShopPanelTest, WatchVideoGrantsFiveHundredAndTheVideoButtonMarksTheShopFlow) {
    Iaptest& shop = ShopPanel();
    prefs.SetInt("diamonds", 20);
    shop.onwatchvideo();
    EXPECT_EQ(prefs.GetInt("diamonds"), 520);
    EXPECT_EQ(shop.totaldiamonds->text, "520");

    // The two buttons differ: onwatchvideo pays at once, 20 + 500 = 520, while isadswv here only
    // sets the markers and leaves the balance at 520.
    SetMarkers(1);
    shop.isadswv();
    EXPECT_EQ(Markers(), (std::vector<int>{1, 0, 0, 0}));
    EXPECT_EQ(prefs.GetInt("diamonds"), 520);
}

TEST_F(CoinsAndRewardsTest, SkippedCheckAsksNothingOfAnOrchestratorThatIsNotThere) {
    // A HUD that was never created: only its flag is read.
    auto& hud = Make("Canvas", nullptr, false).AddComponent<UIController>();
    // The cast gives both list elements the same type, which the braced list needs. The two loops
    // cover four combinations of HUD and flag, and none may throw when there is no orchestrator.
    for (UIController* instance : {static_cast<UIController*>(nullptr), &hud}) {
        for (bool skipped : {false, true}) {
            UIController::instance = instance;
            hud.skipped = skipped;
            auto& check = Make("Check", nullptr, false);
            check.AddComponent<Checkforskipped>();
            EXPECT_NO_THROW(check.SetActive(true));
        }
    }
}

// The orchestrator on fake networks, past its first frame: a button's video is the one the fakes record, and
// the markers are read at the moment the video starts.
class RewardedButtonsTest : public CoinsAndRewardsTest, protected monetizationtest::FakeAds {
protected:
    RewardedButtonsTest() {
        // Lets the primary network supply interstitials, which the skipped-check test counts.
        primary.fillInterstitials = true;
        Make("Ads").AddComponent<InitializeAdsScript>();
        frames.Run(1);
        // Both callbacks copy the markers during the show call itself. Comparing that copy with a
        // later Markers() tells whether a button writes its markers before or after starting the
        // video.
        primary.onRewardedVideoShow = [this] {
            shown.push_back("primary");
            markersAtShow = Markers();
        };
        video.onShow = [this](const std::string& placement) {
            shown.push_back(placement);
            markersAtShow = Markers();
        };
        SetMarkers(1);
    }
    // The network callbacks use this object's members, and those members and the fakes are
    // destroyed before the base destructor runs. The engine therefore has to stop here, and
    // Shutdown() is called a second time by the base.
    ~RewardedButtonsTest() override { engine.Shutdown(); }

    std::vector<std::string> shown;
    std::vector<int> markersAtShow;
};

TEST_F(RewardedButtonsTest, CoinPanelVideosStartBeforeTheirMarkersAreWritten) {
    Itsdiamonds& panel = CoinPanel(0);
    panel.Object().SetActive(true);

    primary.FakeRewardedVideo().loaded = true;
    panel.isvidclam();
    EXPECT_EQ(shown, std::vector<std::string>{"primary"});
    EXPECT_TRUE(InitializeAdsScript::instance->fx);
    // Still all 1 while the video starts; the flow's own pattern appears only once the call has
    // returned. Code reacting inside the show call would see the old markers.
    EXPECT_EQ(markersAtShow, (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(Markers(), (std::vector<int>{0, 1, 0, 0}));

    // The primary video is used up: the lost-level video falls back to its placement.
    SetMarkers(1);
    video.readyPlacements = {"fali5x"};
    panel.isvidclamfail();
    EXPECT_EQ(shown, (std::vector<std::string>{"primary", "fali5x"}));
    EXPECT_EQ(markersAtShow, (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(Markers(), (std::vector<int>{0, 0, 0, 1}));
    EXPECT_EQ(prefs.GetInt("diamonds"), 0) << "the coins come with the video's result";
}

// The opposite order from the coin panel: the shop's pattern {1, 0, 0, 0} is already stored when
// the video starts. No primary video is loaded here, so the button uses its placement.
TEST_F(RewardedButtonsTest, ShopVideoStartsAfterItsMarkersAreWritten) {
    auto& panel = Make("Shop", nullptr, false);
    auto& shop = panel.AddComponent<Iaptest>();
    shop.totaldiamonds = &MakeWidget<Text>("ShopDiamonds", &panel);
    shop.extra = &Make("Extra", &panel);
    panel.SetActive(true);

    video.readyPlacements = {"onmainmenu"};
    shop.isadswv();
    EXPECT_EQ(shown, std::vector<std::string>{"onmainmenu"});
    EXPECT_EQ(markersAtShow, (std::vector<int>{1, 0, 0, 0}));
}

TEST_F(RewardedButtonsTest, SkippedCheckAsksForAnInterstitialOnlyWhileTheReviveStandsSkipped) {
    auto& hud = Make("Canvas", nullptr, false).AddComponent<UIController>();
    // The HUD is inactive and has not registered itself, so the test sets the instance by hand.
    UIController::instance = &hud;
    auto& check = Make("Check", nullptr, false);
    check.AddComponent<Checkforskipped>();

    hud.skipped = false;
    check.SetActive(true);
    check.SetActive(false);
    EXPECT_EQ(primary.journal.Count("Interstitial.Show"), 0);

    hud.skipped = true;
    // The same object is activated a second time, which shows that the flag is read at each
    // activation and not just at the first.
    check.SetActive(true);
    EXPECT_EQ(primary.journal.Count("Interstitial.Show"), 1);
}

// The calendar's claim event reaching the recorder of claims.
class ClaimRecordTest : public CoinsAndRewardsTest {
protected:
    ClaimRecordTest() {
        auto& object = Make("DailyRewards", nullptr, false);
        calendar = &object.AddComponent<DailyRewards>();
        // Days count from 1 and the array from 0, so index 1 is day 2 and index 3 is day 4, the
        // days the tests claim.
        calendar->rewards[1] = {"Coins", 5000, engine::Color::White()};
        calendar->rewards[3] = {"Shield", 0, engine::Color::Black()};
        object.SetActive(true);
        recorder = &Make("Integration").AddComponent<IntegrationDailyRewards>();
    }

    DailyRewards* calendar = nullptr;
    IntegrationDailyRewards* recorder = nullptr;
};

TEST_F(ClaimRecordTest, EachClaimLogsTheRewardAndAddsItsAmountToTheTotalSavedAtOnce) {
    prefs.SetInt("MY_REWARD_KEY", 7);
    prefs.SetInt("diamonds", 12);
    prefs.Save();
    // Baseline taken after the explicit save, so the one further write counted below belongs to
    // the claim.
    const std::size_t writes = prefs.WriteCount();

    // Raising the event directly bypasses Claim(), so what follows is the recorder's work alone: 7
    // + 5000 = 5007 in its total, with "diamonds" left at 12.
    DailyRewards::onClaimPrize(2);
    EXPECT_EQ(prefs.GetInt("MY_REWARD_KEY"), 5007);
    EXPECT_EQ(prefs.WriteCount(), writes + 1) << "saved within the claim, not at the end of the frame";
    EXPECT_EQ(std::get<int>(prefs.Written().at("MY_REWARD_KEY")), 5007);
    EXPECT_EQ(prefs.GetInt("diamonds"), 12);

    const auto& entries = engine.log.Entries();
    // Must stop the test on failure, because size() - 2 on a shorter log would wrap around and
    // index out of bounds.
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[entries.size() - 2].message, "Coins");
    EXPECT_EQ(entries.back().message, "5000");
    EXPECT_EQ(entries.back().context, "Integration");

    DailyRewards::onClaimPrize(4);
    // Day 4 has amount 0: the claim is still logged, but the total does not move.
    EXPECT_EQ(prefs.GetInt("MY_REWARD_KEY"), 5007);
    EXPECT_TRUE(LogHas(LogLevel::Info, "Shield", "Integration"));
    EXPECT_TRUE(LogHas(LogLevel::Info, "0", "Integration"));
}

TEST_F(ClaimRecordTest, OnlyAnEnabledRecorderHearsTheClaims) {
    recorder->SetEnabled(false);
    DailyRewards::onClaimPrize(2);
    EXPECT_FALSE(prefs.HasKey("MY_REWARD_KEY"));

    recorder->SetEnabled(true);
    // Enabling twice in a row must not subscribe twice; a second subscription would count the
    // claim double and give 10000.
    recorder->SetEnabled(true);
    DailyRewards::onClaimPrize(2);
    EXPECT_EQ(prefs.GetInt("MY_REWARD_KEY"), 5000) << "subscribed once";
}

TEST_F(ClaimRecordTest, TotalStopsAtTheLimitInsteadOfWrapping) {
    // Only 10 below the largest 32-bit int, so adding 5000 has to be cut off at the maximum.
    prefs.SetInt("MY_REWARD_KEY", 2147483647 - 10);
    DailyRewards::onClaimPrize(2);
    EXPECT_EQ(prefs.GetInt("MY_REWARD_KEY"), 2147483647);
}

TEST_F(ClaimRecordTest, AClaimForADayOutsideTheCalendarOrWithNoCalendarIsAnError) {
    EXPECT_THROW(recorder->OnClaimPrizeDailyRewards(0), std::out_of_range);
    EXPECT_THROW(recorder->OnClaimPrizeDailyRewards(8), std::out_of_range);
    engine.Destroy(calendar->Object());
    frames.Run(1);
    // With no calendar there is no reward to look up. std::out_of_range derives from
    // std::logic_error, so this check would accept either type.
    EXPECT_THROW(recorder->OnClaimPrizeDailyRewards(2), std::logic_error);
    // None of the failed claims may leave a total behind, not even a 0.
    EXPECT_FALSE(prefs.HasKey("MY_REWARD_KEY"));
}

} // namespace
