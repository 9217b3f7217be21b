/*
 * Gates the shop interstitial on a stored state: only a 1 lets the request through, and the state
 * then becomes 2.
 */
#include "monetization/ShopCrossAd.h"

#include "app/PreferenceKeys.h"
#include "monetization/InitializeAdsScript.h"
#include "platform/Preferences.h"

namespace ringfall {
namespace {
constexpr int ARMED = 1;
constexpr int USED = 2;
} // namespace

void ShowShopCrossAd() {
    if (platform::Preferences::GetInt(keys::NEW_CROSS_ADS, 0) != ARMED) {
        return;
    }
    if (InitializeAdsScript::instance != nullptr) {
        InitializeAdsScript::instance->onshopcross();
    }
    // Written without an orchestrator too, so such a press also uses up the chance.
    platform::Preferences::SetInt(keys::NEW_CROSS_ADS, USED);
}

} // namespace ringfall
