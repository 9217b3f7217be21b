/*
 * Drives the daily reward calendar through whole claims on dates the tests choose, and checks the
 * granted day, the balance, the claim screen and what reaches the store. Build() wires the
 * calendar, its reward panel and a claim recorder, then activates them together; ClaimOn() sets
 * the date, claims and reports the day taken from the claim event. Progress lives in the
 * preference store, so a calendar built again in the same test carries on where the last one
 * stopped.
 */
#include "monetization/DailyRewards.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <variant>
#include <vector>

#include "../ui/UiFixture.h"
#include "engine/Image.h"
#include "engine/ui/Text.h"
#include "monetization/IntegrationDailyRewards.h"

using engine::Color;
using engine::Text;
using ringfall::DailyRewards;
using ringfall::IntegrationDailyRewards;
using std::chrono::year;
using std::chrono::year_month_day;

namespace {

constexpr year_month_day Date(int y, unsigned m, unsigned d) {
    return year_month_day{year{y}, std::chrono::month{m}, std::chrono::day{d}};
}

// The calendar with its claim screen (the reward panel hidden until a claim) and the recorder of claims, on a
// date the test sets.
class DailyRewardsTest : public uitest::UiTest {
protected:
    DailyRewardsTest() {
        // The event is static, so it is emptied before Build() lets the recorder subscribe;
        // clearing it later would drop that subscription.
        DailyRewards::onClaimPrize.Clear();
        Build();
        DailyRewards::onClaimPrize += [this](int day) { claimed.push_back(day); };
    }
    ~DailyRewardsTest() override {
        // The listener added above holds a pointer to this fixture, so the event must be emptied
        // before the fixture is gone.
        engine.Shutdown();
        DailyRewards::onClaimPrize.Clear();
    }

    // A fresh calendar, as a newly loaded scene has it.
    void Build() {
        auto& object = Make("DailyRewards", nullptr, false);
        calendar = &object.AddComponent<DailyRewards>();
        // Day n is entry n - 1. Day 6 has the unit "Coins" like days 1 and 2 but adds nothing to
        // the balance, so the unit alone does not decide the grant.
        calendar->rewards = {{{"Coins", 1000, Color(1, 0, 0)},
                              {"Coins", 5000, Color(0, 1, 0)},
                              {"Shield", 0, Color(0, 0, 1)},
                              {"Key", 1, Color(1, 1, 0)},
                              {"Gems", 3, Color(0, 1, 1)},
                              {"Coins", 250, Color(1, 0, 1)},
                              {"Chest", 0, Color(0.5f, 0.5f, 0.5f)}}};
        calendar->rewardPanel = &Make("RewardPanel", &object, false);
        calendar->rewardImage = &MakeWidget<engine::Image>("Picture", calendar->rewardPanel);
        calendar->rewardText = &MakeWidget<Text>("RewardText", calendar->rewardPanel);
        calendar->totaldiamonds = &MakeWidget<Text>("Balance", &object);
        // Reads the member at each call, so changing `date` moves the calendar's day without
        // building it again.
        calendar->today = [this] { return date; };
        // The recorder is a child of the calendar's object, so destroying that object removes both
        // and a second Build() does not leave two recorders listening.
        Make("Integration", &object).AddComponent<IntegrationDailyRewards>();
        object.SetActive(true);
    }

    // Claims on `d`; returns the day granted, 0 when refused.
    int ClaimOn(year_month_day d) {
        date = d;
        const auto before = claimed.size();
        // Asked before Claim(), because a successful claim uses up the day and would turn the
        // answer to false.
        const bool offered = calendar->CanClaim();
        const bool done = calendar->Claim();
        EXPECT_EQ(offered, done);
        EXPECT_EQ(claimed.size(), before + (done ? 1 : 0)) << "one event per claim";
        return done ? claimed.back() : 0;
    }

    year_month_day date = Date(2024, 3, 1);
    std::vector<int> claimed;
    DailyRewards* calendar = nullptr;
};

TEST_F(DailyRewardsTest, OneClaimPerCalendarDayInOrderAndAMissedDayKeepsTheRound) {
    struct Step {
        year_month_day date;
        int day; // 0: refused
    };
    // Each step depends on the ones before it. A gap of any length here moves the round on by one
    // day: March 6 gives day 4 and March 31 gives day 5.
    const Step steps[] = {
        {Date(2024, 3, 1), 1}, {Date(2024, 3, 1), 0},   {Date(2024, 3, 2), 2},
        {Date(2024, 3, 5), 3}, // two days missed: the round goes on
        {Date(2024, 3, 5), 0}, {Date(2024, 3, 6), 4},   {Date(2024, 3, 31), 5},
        {Date(2024, 4, 1), 6}, {Date(2024, 12, 31), 7}, {Date(2025, 1, 1), 1}, // after day 7, day 1 again
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(static_cast<int>(s.date.year())) + "-" +
                     std::to_string(static_cast<unsigned>(s.date.month())) + "-" +
                     std::to_string(static_cast<unsigned>(s.date.day())));
        EXPECT_EQ(ClaimOn(s.date), s.day);
    }
}

TEST_F(DailyRewardsTest, TheCalendarRemembersThroughTheStoreAndAClockPutBackDoesNotLockItUp) {
    ASSERT_EQ(ClaimOn(Date(2024, 3, 1)), 1);
    ASSERT_EQ(ClaimOn(Date(2024, 3, 2)), 2);

    engine.Destroy(calendar->Object());
    // The old calendar has to be gone before the new one is built, so that the stored values are
    // all that links them.
    frames.Run(1);
    Build();
    EXPECT_EQ(DailyRewards::instance, calendar);
    EXPECT_FALSE(calendar->CanClaim());
    EXPECT_EQ(calendar->NextDay(), 3);

    // February 20 lies before the stored March 2 and the claim still succeeds: the date has to
    // differ from the last one, not be later.
    EXPECT_EQ(ClaimOn(Date(2024, 2, 20)), 3);
}

TEST_F(DailyRewardsTest, AStoredDayOutsideTheRoundStartsAgainAtDayOne) {
    for (int stored : {-3, 0, 8, 100}) {
        // Written under a running calendar, so NextDay() must go by the store and not by a
        // remembered number.
        prefs.SetInt("dailyRewardLastDay", stored);
        EXPECT_EQ(calendar->NextDay(), 1) << stored;
    }
}

TEST_F(DailyRewardsTest, ClaimScreenShowsEachRewardAndOnlyTheFirstTwoDaysGrantCoins) {
    struct Case {
        int coins;         // added to the balance
        const char* text;  // on the reward panel
        const char* total; // "MY_REWARD_KEY" afterwards
    };
    // Indexed by day - 1, so it needs an entry for each day up to DAYS. The totals accumulate:
    // 1000 + 5000 = 6000, then 0, 1, 3 and 250 bring it to 6254. An amount of 0 leaves the number
    // out of the text.
    const Case cases[] = {
        {1000, "You got 1000 Coins!", "1000"}, {5000, "You got 5000 Coins!", "6000"},
        {0, "You got Shield!", "6000"},        {0, "You got 1 Key!", "6001"},
        {0, "You got 3 Gems!", "6004"},        {0, "You got 250 Coins!", "6254"},
        {0, "You got Chest!", "6254"},
    };
    prefs.SetInt("diamonds", 40);
    year_month_day d = Date(2024, 3, 1);
    for (int day = 1; day <= DailyRewards::DAYS; ++day) {
        SCOPED_TRACE(day);
        const Case& c = cases[day - 1];
        const int before = prefs.GetInt("diamonds");
        calendar->rewardPanel->SetActive(false);
        // A marker text: on days without coins the label must be left alone, so "stale" has to
        // survive the claim.
        calendar->totaldiamonds->text = "stale";

        ASSERT_EQ(ClaimOn(d), day);
        // year_month_day cannot add days itself; going through sys_days also carries over month
        // ends.
        d = std::chrono::sys_days{d} + std::chrono::days{1};

        EXPECT_TRUE(calendar->rewardPanel->ActiveSelf());
        EXPECT_EQ(prefs.GetInt("diamonds"), before + c.coins);
        EXPECT_EQ(calendar->totaldiamonds->text, c.coins > 0 ? std::to_string(before + c.coins) : "stale");
        EXPECT_EQ(calendar->rewardText->text, c.text);
        EXPECT_EQ(calendar->rewardImage->color, calendar->GetReward(day).picture);
        EXPECT_EQ(std::to_string(prefs.GetInt("MY_REWARD_KEY")), c.total);
    }
}

TEST_F(DailyRewardsTest, AClaimIsOnDiskWithItsCoinsBeforeTheFrameEnds) {
    ASSERT_EQ(ClaimOn(Date(2024, 3, 1)), 1);
    // Looks at what was written out, not at the live values. No frame runs after the claim, so an
    // end-of-frame save could not have put the entries there.
    const auto& disk = prefs.Written();
    EXPECT_EQ(std::get<int>(disk.at("diamonds")), 1000);
    EXPECT_EQ(std::get<int>(disk.at("dailyRewardLastDay")), 1);
    EXPECT_EQ(std::get<int>(disk.at("MY_REWARD_KEY")), 1000);
    EXPECT_TRUE(disk.contains("dailyRewardLastDate"));
}

TEST_F(DailyRewardsTest, ARefusedClaimChangesNothing) {
    ASSERT_EQ(ClaimOn(Date(2024, 3, 1)), 1);
    calendar->rewardPanel->SetActive(false);
    // A copy of the whole store, so a refused claim that touches any key makes the comparison
    // fail.
    const auto values = prefs.Values();

    EXPECT_EQ(ClaimOn(Date(2024, 3, 1)), 0);
    EXPECT_FALSE(calendar->rewardPanel->ActiveSelf());
    EXPECT_EQ(prefs.Values(), values);
}

TEST_F(DailyRewardsTest, RewardsAreLookedUpByDayFromOne) {
    EXPECT_EQ(calendar->GetReward(1).amount, 1000);
    EXPECT_EQ(calendar->GetReward(7).unit, "Chest");
    EXPECT_THROW(calendar->GetReward(0), std::out_of_range);
    EXPECT_THROW(calendar->GetReward(8), std::out_of_range);
}

// Without a date put in, the calendar goes by the engine's clock: a fixed clock's date moved on a day opens
// the next claim, and the real clock gives a real date.
TEST_F(DailyRewardsTest, WithoutAHookTheCalendarGoesByTheEnginesClock) {
    calendar->today = DailyRewards::EngineToday;
    // The cast to a reference throws if the engine runs on another kind of clock, so the test
    // cannot go on with the wrong one.
    auto& clock = dynamic_cast<engine::FixedClock&>(engine.GetClock());
    clock.SetToday(Date(2026, 1, 31));
    EXPECT_TRUE(calendar->Claim());
    EXPECT_FALSE(calendar->Claim());
    clock.SetToday(Date(2026, 2, 1));
    EXPECT_TRUE(calendar->CanClaim());
    EXPECT_EQ(calendar->NextDay(), 2);
    // The real date changes from run to run, so the check is just that it is a valid calendar
    // date.
    EXPECT_TRUE(engine::RealClock().Today().ok());
}

} // namespace
