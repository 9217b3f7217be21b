/*
 * Resets the shop panel on each opening and passes its ad button on to the shared gate.
 */
#include "monetization/Shopnow.h"

#include "app/PreferenceKeys.h"
#include "engine/SceneObject.h"
#include "monetization/ShopCrossAd.h"
#include "platform/Preferences.h"

namespace ringfall {

void Shopnow::isads() {
    ShowShopCrossAd();
}

void Shopnow::OnEnable() {
    for (engine::SceneObject* offer : allaoofers) {
        offer->SetActive(false);
    }
    // A missing key reads as 0, so the flag is written on the first opening only.
    if (platform::Preferences::GetInt(keys::FIRST_TIME, 0) == 0) {
        platform::Preferences::SetInt(keys::FIRST_TIME, 1);
    }
}

} // namespace ringfall
