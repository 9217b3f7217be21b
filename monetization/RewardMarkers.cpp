/*
 * Spreads one enum value over four integer preferences, rewriting all four on every call so that
 * the previous flow's 1 is cleared without being looked up.
 */
#include "monetization/RewardMarkers.h"

#include "app/PreferenceKeys.h"
#include "platform/Preferences.h"

namespace ringfall {

void MarkRewardedFlow(RewardedFlow flow) {
    using platform::Preferences;
    // WinMultiplier gives 0, 1, 0, 0 in the order written.
    Preferences::SetInt(keys::MARKER_SHOP_VIDEO, flow == RewardedFlow::ShopVideo ? 1 : 0);
    Preferences::SetInt(keys::MARKER_WIN_VIDEO, flow == RewardedFlow::WinMultiplier ? 1 : 0);
    Preferences::SetInt(keys::MARKER_REVIVE_VIDEO, flow == RewardedFlow::ReviveVideo ? 1 : 0);
    Preferences::SetInt(keys::MARKER_FAIL_VIDEO, flow == RewardedFlow::FailMultiplier ? 1 : 0);
}

} // namespace ringfall
