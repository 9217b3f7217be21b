/*
 * Pays the shop's coins at once, or marks the shop flow before asking the ad orchestrator, if one
 * is alive, for a video. Creation hides the extra object when the stored last level is above 0.
 */
#include "monetization/Iaptest.h"

#include "app/Coins.h"
#include "app/PreferenceKeys.h"
#include "engine/SceneObject.h"
#include "monetization/InitializeAdsScript.h"
#include "monetization/RewardMarkers.h"
#include "platform/Preferences.h"

namespace ringfall {
namespace {
constexpr int SHOP_VIDEO_COINS = 500;
} // namespace

void Iaptest::OnCreate() {
    if (platform::Preferences::GetInt(keys::LAST_LEVEL, 0) > 0) {
        extra->SetActive(false);
    }
}

void Iaptest::onwatchvideo() {
    coins::Add(SHOP_VIDEO_COINS, totaldiamonds);
}

void Iaptest::isadswv() {
    MarkRewardedFlow(RewardedFlow::ShopVideo);
    if (InitializeAdsScript::instance != nullptr) {
        InitializeAdsScript::instance->onmainmenu();
    }
}

} // namespace ringfall
