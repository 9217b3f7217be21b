// The markers of which rewarded flow was started last: the flow's own marker is written 1 and the other three
// 0. Nothing in the game reads them back.
#pragma once

namespace ringfall {

enum class RewardedFlow { ShopVideo, WinMultiplier, ReviveVideo, FailMultiplier };

void MarkRewardedFlow(RewardedFlow flow);

} // namespace ringfall
