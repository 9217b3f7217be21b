// Records every daily-reward claim: logs the reward and adds its amount to a running total in the store,
// saved at once. The total is kept apart from the coin balance.
#pragma once

#include "engine/Component.h"

namespace ringfall {

class IntegrationDailyRewards : public engine::Component {
public:
    // The calendar's claim event, while enabled.
    void OnClaimPrizeDailyRewards(int day);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace ringfall
