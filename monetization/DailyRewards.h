// The daily-reward calendar: seven rewards, claimed one per calendar day and in order, day 1 again after day
// 7. A day missed costs nothing: the next claim simply grants the next day of the round. A claim shows the
// claim screen (the reward panel with the reward's picture and text, and the coins of days 1 and 2), then
// raises the claim event with the day claimed.
#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Delegate.h"
#include "engine/Math.h"

namespace engine {
class Image;
class SceneObject;
class Text;
} // namespace engine

namespace ringfall {

// What one day of the calendar grants, as the claim screen shows it.
struct DailyReward {
    std::string unit; // what is granted, e.g. "Coins"
    int amount = 0;   // how many; below 1 the unit alone names the prize
    engine::Color picture = engine::Color::White();
};

class DailyRewards : public engine::Component {
public:
    static constexpr int DAYS = 7;
    static constexpr int DAY_1_COINS = 1000;
    static constexpr int DAY_2_COINS = 5000;

    // Designer values: the rewards of days 1 to 7, and the claim screen: the reward panel with its picture
    // and text, and the calendar's balance text.
    std::array<DailyReward, DAYS> rewards;
    engine::SceneObject* rewardPanel = nullptr;
    engine::Image* rewardImage = nullptr;
    engine::Text* rewardText = nullptr;
    engine::Text* totaldiamonds = nullptr;

    // Today's date: the engine's clock's, so that a run on the fixed clock claims on the date it was given
    // and a replay on the date it was recorded with; tests may put another in.
    std::function<std::chrono::year_month_day()> today = EngineToday;

    // The calendar of the scene; set on creation.
    inline static DailyRewards* instance = nullptr;
    // Raised after each claim with the day claimed, from 1.
    inline static engine::Multicast<int> onClaimPrize;

    ~DailyRewards() override;

    // `instance`; throws std::logic_error when no calendar is in the scene.
    static DailyRewards& Instance();
    static std::chrono::year_month_day EngineToday();

    // The reward of `day`, 1 to 7; throws std::out_of_range for any other day.
    const DailyReward& GetReward(int day) const;
    // False once today has been claimed. Any other date opens the next claim, so a clock put back never
    // locks the player out.
    bool CanClaim() const;
    // The day the next claim grants.
    int NextDay() const;
    // The claim button: claims the next day when CanClaim; returns whether it did.
    bool Claim();

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    int Today() const;
    void ShowClaim(int day);
};

} // namespace ringfall
