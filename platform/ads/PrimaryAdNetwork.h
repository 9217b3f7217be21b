// The primary ad network as the game sees it: initialisation, interstitials, a banner view and the network's
// one rewarded-video object. Every object is used from the main thread; its events may be raised from any
// thread, as a real SDK's are.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ads/SdkEvent.h"

namespace platform::ads {

// A request for an ad. The game asks for none of the targeting a real SDK offers.
struct AdRequest {};

struct Reward {
    std::string type; // as configured on the ad unit: "Coins" for the game's rewarded unit
    double amount = 0;
};

enum class AdSize { Banner }; // the standard 320x50 banner
enum class AdPosition { Top, Bottom };

class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    // Releases the ad. A load under way is dropped; an ad already shown still reports its opening and its
    // closing to the handlers subscribed to it, as real networks do, so those must not rely on the object.
    virtual void Destroy() = 0;

    SdkEvent<> onAdLoaded;
    SdkEvent<std::string> onAdFailedToLoad; // the network's reason
    SdkEvent<> onAdOpening;
    SdkEvent<> onAdClosed;
    SdkEvent<> onAdLeavingApplication;
};

class BannerView {
public:
    virtual ~BannerView() = default;
    // Loads and, once loaded, shows the banner at its position.
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Hide() = 0;
    virtual void Show() = 0;
    virtual void Destroy() = 0;

    SdkEvent<> onAdLoaded;
    SdkEvent<std::string> onAdFailedToLoad;
    SdkEvent<> onAdOpening;
    SdkEvent<> onAdClosed;
    SdkEvent<> onAdLeavingApplication;
};

// The network's single rewarded-video object: one ad at a time, loaded for an ad unit.
class RewardBasedVideoAd {
public:
    virtual ~RewardBasedVideoAd() = default;
    virtual void LoadAd(const AdRequest& request, const std::string& adUnitId) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;

    SdkEvent<> onAdLoaded;
    SdkEvent<std::string> onAdFailedToLoad;
    SdkEvent<> onAdOpening;
    SdkEvent<> onAdStarted;
    SdkEvent<Reward> onAdRewarded;
    SdkEvent<> onAdClosed;
    SdkEvent<> onAdLeavingApplication;
};

class PrimaryAdNetwork {
public:
    virtual ~PrimaryAdNetwork() = default;

    // `completed` may be called from any thread once the network is ready.
    virtual void Initialize(std::function<void()> completed) = 0;
    virtual std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) = 0;
    virtual std::unique_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size,
                                                     AdPosition position) = 0;
    // The same object for the network's whole life.
    virtual RewardBasedVideoAd& RewardBasedVideo() = 0;

    // The network the game uses; the application sets it at start-up and keeps ownership. Null: no network.
    static void SetCurrent(PrimaryAdNetwork* network);
    static PrimaryAdNetwork* Current();
};

} // namespace platform::ads
