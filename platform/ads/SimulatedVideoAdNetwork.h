// The video ad network, simulated: after Initialize every configured placement and the default one load after
// the latency when the fill allows, a shown placement loads again, shows go through the current ad presenter,
// and the listeners hear of it from the callback thread at the next pump. Used from the main thread.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ads/AdPresenter.h"
#include "platform/ads/SimulatedAdContext.h"
#include "platform/ads/VideoAdNetwork.h"

namespace platform::ads {

class SimulatedVideoAdNetwork final : public VideoAdNetwork {
public:
    explicit SimulatedVideoAdNetwork(SimulatedAdContext context);
    ~SimulatedVideoAdNetwork() override;

    void Initialize(const std::string& gameId) override;
    bool IsInitialized() const override { return initialized; }
    bool IsReady() const override;
    bool IsReady(const std::string& placementId) const override;
    void Show() override;
    void Show(const std::string& placementId) override;
    void AddListener(std::shared_ptr<VideoAdListener> listener) override;
    void RemoveListener(const std::shared_ptr<VideoAdListener>& listener) override;

    void SetBannerPosition(BannerPosition position) override;
    void ShowBanner(const std::string& placementId) override;
    void HideBanner() override;

    const std::string& GameId() const { return gameId; }

private:
    enum class State { Empty, Loading, Ready, Showing };
    struct Placement {
        std::string id;
        State state = State::Empty;
    };

    Placement* Find(const std::string& placementId);
    const Placement* Find(const std::string& placementId) const;
    void Load(Placement& placement);
    void ShowPlacement(const std::string& placementId);
    // Raises `call` on every listener at the next pump, in the order they were added.
    template <class Call> void RaiseNext(Call call);

    SimulatedAdContext context;
    std::shared_ptr<const int> alive = std::make_shared<const int>(0);
    std::vector<Placement> placements; // the default one first; never resized after construction
    bool initialized = false;
    std::string gameId;
    BannerSlot bannerSlot = BannerSlot::Top;
    bool bannerVisible = false;
    // Read on the callback thread while the main thread may add or remove.
    mutable std::mutex listenersMutex;
    std::vector<std::shared_ptr<VideoAdListener>> listeners;
};

} // namespace platform::ads
