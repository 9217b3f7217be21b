/*
 * Listens to the calendar's claim event while enabled and turns each claimed day into two log
 * lines and a new stored total. OnEnable and OnDisable add and remove the same bound delegate; the
 * handler looks the reward up by day, adds in 64 bits, clamps and saves.
 */
#include "monetization/IntegrationDailyRewards.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "app/PreferenceKeys.h"
#include "engine/Log.h"
#include "monetization/DailyRewards.h"
#include "platform/Preferences.h"

namespace ringfall {
namespace {
// Both subscription calls build their delegate here, so the one removed names the same object and
// method as the one added.
engine::Delegate<void(int)> Handler(IntegrationDailyRewards* self) {
    return engine::Delegate<void(int)>::Bind(self, &IntegrationDailyRewards::OnClaimPrizeDailyRewards);
}
} // namespace

void IntegrationDailyRewards::OnEnable() {
    DailyRewards::onClaimPrize += Handler(this);
}

void IntegrationDailyRewards::OnDisable() {
    DailyRewards::onClaimPrize -= Handler(this);
}

void IntegrationDailyRewards::OnClaimPrizeDailyRewards(int day) {
    const DailyReward& reward = DailyRewards::Instance().GetReward(day);
    engine::Log::Info(reward.unit, this);
    engine::Log::Info(std::to_string(reward.amount), this);
    // The total only grows; at the 32-bit limit it stays there rather than wrapping round.
    const std::int64_t sum =
        static_cast<std::int64_t>(platform::Preferences::GetInt(keys::DAILY_REWARD_TOTAL, 0)) + reward.amount;
    // A stored 2147483000 plus a reward of 1000 gives 2147484000, which is clamped to 2147483647.
    platform::Preferences::SetInt(keys::DAILY_REWARD_TOTAL, static_cast<int>(std::clamp<std::int64_t>(
                                                                sum, std::numeric_limits<int>::min(),
                                                                std::numeric_limits<int>::max())));
    platform::Preferences::Save();
}

} // namespace ringfall
