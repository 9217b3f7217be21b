// The one component that owns all advertising: it initialises the primary and the video ad networks once
// after every application pause, requests the primary network's interstitial, bottom banner and rewarded
// video, shows interstitials and rewarded videos with a fall-back to the video network, grants the coins of
// finished rewarded videos, revives the ball after the revive video, swaps the video network's top banner,
// and logs push messages. The networks' callbacks may come from any thread; they reach this component only
// through the engine's main-thread queue. A failed network call is logged with this component as context and
// never reaches the caller.
#pragma once

#include <memory>
#include <string>

#include "engine/Component.h"

namespace engine {
class SceneObject;
}

namespace platform::ads {
class BannerView;
class InterstitialAd;
class RewardBasedVideoAd;
} // namespace platform::ads

namespace ringfall {

class InitializeAdsScript : public engine::Component {
public:
    // Configuration: the video network's game id and the primary network's three ad units.
    std::string gameId;
    std::string interstitialAdUnitId;
    std::string bannerAdUnitId;
    std::string rewardedVideoAdUnitId;

    // The video network's placements.
    std::string placementIdb = "banner";
    std::string myPlacementId = "rewardedVideo";
    std::string myPlacementIdmm = "onmainmenu";
    std::string myPlacementIdfail = "fali5x";
    std::string myPlacementIdwin = "win5x";

    // The loading overlay, activated just before an interstitial or a video-network ad is shown.
    engine::SceneObject* Load = nullptr;

    // The most recently created orchestrator.
    inline static InitializeAdsScript* instance = nullptr;

    // Which coin grant the pending primary-network reward is: the shop video (500), the multiplier after a
    // won level (300) or after a lost one (100).
    bool mm = false;
    bool fx = false;
    bool ffx = false;

    ~InitializeAdsScript() override;

    // Interstitial with the video network's default placement as fall-back.
    void onshopcross();
    void onfailnothanks();
    void onsuccessnext();
    // The revive video, on the video network only.
    void onrevive();
    // Rewarded videos worth 500, 300 and 100 coins, with the video network as fall-back.
    void onmainmenu();
    void onclaimfivex();
    void onclaimfivexfail();
    // The video network's top banner: shown once its placement is ready, and hidden.
    void videobannershow();
    void videobannerhide();
    // Without callers in the game; available to controls.
    void GameOver();
    void UserOptToWatchAd();
    void showvideoint();
    void showvideorewardedvideo();

    void RequestBanner();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    void OnApplicationPause(bool pause) override;

private:
    // Filled in by the implementation.
};

} // namespace ringfall
