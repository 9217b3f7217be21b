/*
 * Runs the calendar from two stored preferences: the date of the last claim and the reward day it
 * granted. A claim is refused if that date is today; otherwise the next reward day is worked out,
 * both values are stored, and only then is the prize shown and the event raised. The component
 * publishes itself as the shared instance and withdraws only if it is still the one published.
 */
#include "monetization/DailyRewards.h"

#include <stdexcept>

#include "app/Coins.h"
#include "app/PreferenceKeys.h"
#include "engine/Image.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/ui/Text.h"
#include "platform/Preferences.h"

namespace ringfall {

using platform::Preferences;

DailyRewards::~DailyRewards() {
    if (instance == this) {
        instance = nullptr;
    }
}

void DailyRewards::OnCreate() {
    instance = this;
}

void DailyRewards::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}

DailyRewards& DailyRewards::Instance() {
    if (instance == nullptr) {
        throw std::logic_error("no DailyRewards calendar is in the scene");
    }
    return *instance;
}

std::chrono::year_month_day DailyRewards::EngineToday() {
    return engine::Time::Today();
}

const DailyReward& DailyRewards::GetReward(int day) const {
    if (day < 1 || day > DAYS) {
        throw std::out_of_range("daily reward day " + std::to_string(day) + " is not between 1 and 7");
    }
    return rewards[static_cast<std::size_t>(day - 1)];
}

// Dates are kept as day numbers, so that the next calendar day is simply the next number across months and
// years.
int DailyRewards::Today() const {
    // Counts days from 1970-01-01, which is 0, so 1970-02-01 is 31.
    return static_cast<int>(std::chrono::sys_days{today()}.time_since_epoch().count());
}

bool DailyRewards::CanClaim() const {
    // The key is tested first because the default of 0 is itself a valid day number.
    return !Preferences::HasKey(keys::DAILY_REWARD_LAST_DATE) ||
           Preferences::GetInt(keys::DAILY_REWARD_LAST_DATE, 0) != Today();
}

int DailyRewards::NextDay() const {
    const int last = Preferences::GetInt(keys::DAILY_REWARD_LAST_DAY, 0);
    // After 3 comes 4 and after 7 comes 1; a stored value outside 1 to 7, such as the 0 of a first
    // claim, also gives 1.
    return last >= 1 && last <= DAYS ? last % DAYS + 1 : 1;
}

bool DailyRewards::Claim() {
    if (!CanClaim()) {
        return false;
    }
    const int day = NextDay();
    Preferences::SetInt(keys::DAILY_REWARD_LAST_DATE, Today());
    Preferences::SetInt(keys::DAILY_REWARD_LAST_DAY, day);
    // The screen's coins come before the event, so that a subscriber that saves the store at once saves them
    // with the claim.
    ShowClaim(day);
    onClaimPrize.Invoke(day);
    return true;
}

void DailyRewards::ShowClaim(int day) {
    rewardPanel->SetActive(true);
    if (day == 1) {
        coins::Add(DAY_1_COINS, totaldiamonds);
    } else if (day == 2) {
        coins::Add(DAY_2_COINS, totaldiamonds);
    }
    const DailyReward& reward = GetReward(day);
    rewardImage->color = reward.picture;
    rewardText->text = reward.amount >= 1
                           ? "You got " + std::to_string(reward.amount) + " " + reward.unit + "!"
                           : "You got " + reward.unit + "!";
}

} // namespace ringfall
