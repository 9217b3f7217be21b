// The primary ad network, simulated: interstitials, banner views and the one rewarded video load after the
// configured latency when the fill allows, show through the current ad presenter and raise their events from
// the callback thread at the next pump. Used from the main thread.
#pragma once

#include <memory>
#include <string>

#include "platform/ads/PrimaryAdNetwork.h"
#include "platform/ads/SimulatedAdContext.h"

namespace platform::ads {

class SimulatedPrimaryAdNetwork final : public PrimaryAdNetwork {
public:
    explicit SimulatedPrimaryAdNetwork(SimulatedAdContext context);
    ~SimulatedPrimaryAdNetwork() override;

    void Initialize(std::function<void()> completed) override;
    std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) override;
    std::unique_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size,
                                             AdPosition position) override;
    RewardBasedVideoAd& RewardBasedVideo() override;

    bool IsInitialized() const { return initialized; }

private:
    SimulatedAdContext context;
    std::shared_ptr<const int> alive = std::make_shared<const int>(0);
    std::unique_ptr<RewardBasedVideoAd> rewardBasedVideo;
    bool initialized = false;
};

} // namespace platform::ads
