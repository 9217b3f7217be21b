// The one component that owns all advertising: it initialises the primary and the video ad networks once
// after every application pause, requests the primary network's interstitial, bottom banner and rewarded
// video, shows interstitials and rewarded videos with a fall-back to the video network, grants the coins of
// finished rewarded videos, revives the ball after the revive video, swaps the video network's top banner,
// and logs push messages. The networks' callbacks may come from any thread; they reach this component only
// through the engine's main-thread queue. A failed network call is logged with this component as context and
// never reaches the caller.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "monetization/AdRelay.h"

namespace engine {
class SceneObject;
}

namespace platform::ads {
class BannerView;
class InterstitialAd;
class RewardBasedVideoAd;
class PrimaryAdNetwork;
class PushMessaging;
class VideoAdNetwork;
struct PushMessage;
struct Reward;
enum class ShowResult;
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

    // Out of line: the ad objects it owns are complete only there.
    InitializeAdsScript();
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
    // The video network's listener and the push client's handlers: one for the whole process, registered
    // when the networks are initialised and never again with the same network or client. On the main thread
    // it hands every callback to the orchestrator alive at that moment, or handles it without one, so that
    // neither a scene reload nor a second initialisation loses or doubles a result.
    class Forwarder;

    // The networks and the push client the application has set; each throws when it has set none.
    static platform::ads::PrimaryAdNetwork& Primary();
    static platform::ads::VideoAdNetwork& Video();
    static platform::ads::PushMessaging& Push();

    void InitialiseNetworks();
    void RequestInterstitial();
    void RequestRewardBasedVideo();
    void SubscribeRewardedVideo();
    void UnsubscribeRewardedVideo();
    void ShowInterstitialWithFallback();
    void ShowRewardedVideo(bool shopVideo, bool winVideo, bool failVideo,
                           const std::string& fallbackPlacement);
    void ShowLoadingOverlay();
    engine::Routine ShowBannerWhenReady();

    // The handlers that act, run on the main thread.
    void HandleOnAdOpened();
    void HandleRewardBasedVideoRewarded(const platform::ads::Reward& reward);
    // `self` is the current orchestrator, null when none is alive: the result is still handled, without a
    // log context and with the default placements.
    static void OnVideoAdFinished(InitializeAdsScript* self, const std::string& placementId,
                                  platform::ads::ShowResult result);
    static void OnTokenReceived(InitializeAdsScript* self);
    static void OnMessageReceived(InitializeAdsScript* self, const platform::ads::PushMessage& message);
    // Adds the coins and shows the new balance on the "Daimonds" object when there is one.
    static void Grant(int amount);

    std::unique_ptr<platform::ads::InterstitialAd> interstitial;
    std::unique_ptr<platform::ads::BannerView> bannerView;
    platform::ads::RewardBasedVideoAd* rewardBasedVideo = nullptr;
    // The subscriptions of the seven rewarded-video handlers, in the order of the video's events.
    std::array<std::uint64_t, 7> rewardedVideoTokens{};
    bool rewardedVideoSubscribed = false;
    // Revoked on destruction: tasks already posted for this orchestrator then do nothing.
    LivenessToken liveness;
};

} // namespace ringfall
