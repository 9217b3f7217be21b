/*
 * On creation, opens the shop if the stored marker is pending, then marks it done so later checks
 * pass.
 */
#include "monetization/Checkshop.h"

#include "app/PreferenceKeys.h"
#include "engine/SceneObject.h"
#include "platform/Preferences.h"

namespace ringfall {

void Checkshop::OnCreate() {
    if (platform::Preferences::GetInt(keys::SHOP_NOW, 0) == keys::SHOP_NOW_PENDING) {
        shop->SetActive(true);
        platform::Preferences::SetInt(keys::SHOP_NOW, keys::SHOP_NOW_DONE);
    }
}

} // namespace ringfall
