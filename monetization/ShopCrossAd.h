// The shop views' one interstitial per ad set-up: the first press after the orchestrator has armed it asks
// for an interstitial, and later presses do nothing until the orchestrator arms it again.
#pragma once

namespace ringfall {

void ShowShopCrossAd();

} // namespace ringfall
