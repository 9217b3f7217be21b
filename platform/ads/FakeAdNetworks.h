// Test doubles of the two ad networks and the push client: a test sets what is loaded or ready and what a
// show does, reads back every call made to them, makes chosen calls throw, and raises any callback itself,
// from the test thread or from others.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/PrimaryAdNetwork.h"
#include "platform/ads/PushMessaging.h"
#include "platform/ads/VideoAdNetwork.h"

namespace platform::ads {

// The calls a fake received, in order, each as one line of text ("Interstitial.Show", "IsReady banner"). A
// call named in `FailOn` throws std::runtime_error after it has been recorded, as an SDK that breaks would.
// Safe from any thread.
class CallJournal {
public:
    void Record(std::string call);
    std::vector<std::string> Calls() const;
    // How often this exact call was made.
    int Count(std::string_view call) const;
    // The calls made since the journal held `mark` entries.
    std::vector<std::string> Since(std::size_t mark) const;
    std::size_t Size() const;
    void Clear();

    void FailOn(std::string call);
    void StopFailing();

private:
    mutable std::mutex mutex;
    std::vector<std::string> calls;
    std::set<std::string, std::less<>> failing;
};

// What a fake interstitial or banner went through; kept by the network after the ad object is gone.
struct FakeAdRecord {
    std::string adUnitId;
    bool loaded = false;
    bool visible = false; // banners: shown and not hidden
    bool destroyed = false;
    bool deleted = false;
    int loads = 0;
    int shows = 0;
};

class FakePrimaryAdNetwork;

class FakeInterstitialAd final : public InterstitialAd {
public:
    FakeInterstitialAd(FakePrimaryAdNetwork& network, std::shared_ptr<FakeAdRecord> record);
    ~FakeInterstitialAd() override;

    void LoadAd(const AdRequest& request) override;
    bool IsLoaded() const override;
    void Show() override;
    void Destroy() override;

    FakeAdRecord& Record() { return *record; }

private:
    FakePrimaryAdNetwork& network;
    std::shared_ptr<FakeAdRecord> record;
};

class FakeBannerView final : public BannerView {
public:
    FakeBannerView(FakePrimaryAdNetwork& network, std::shared_ptr<FakeAdRecord> record);
    ~FakeBannerView() override;

    void LoadAd(const AdRequest& request) override;
    void Hide() override;
    void Show() override;
    void Destroy() override;

private:
    FakePrimaryAdNetwork& network;
    std::shared_ptr<FakeAdRecord> record;
};

class FakeRewardBasedVideoAd final : public RewardBasedVideoAd {
public:
    explicit FakeRewardBasedVideoAd(FakePrimaryAdNetwork& network) : network(network) {}

    void LoadAd(const AdRequest& request, const std::string& adUnitId) override;
    bool IsLoaded() const override;
    void Show() override;

    // Set by the test, or by a load when the network fills rewarded videos; a show uses the video up.
    bool loaded = false;
    int loads = 0;
    int shows = 0;
    std::string lastAdUnitId;

private:
    FakePrimaryAdNetwork& network;
};

// Must outlive the ads it creates: they record into its journal.
class FakePrimaryAdNetwork final : public PrimaryAdNetwork {
public:
    FakePrimaryAdNetwork();
    ~FakePrimaryAdNetwork() override;

    void Initialize(std::function<void()> completed) override;
    std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) override;
    std::unique_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size,
                                             AdPosition position) override;
    RewardBasedVideoAd& RewardBasedVideo() override { return rewardedVideo; }

    // Whether a load makes an interstitial or the rewarded video loaded at once.
    bool fillInterstitials = false;
    bool fillRewardedVideo = false;
    // Run by a show after it is recorded: a test raises the ad's callbacks here, as the SDK would.
    std::function<void()> onInterstitialShow;
    std::function<void()> onRewardedVideoShow;

    // The latest interstitial while it still exists, else null.
    FakeInterstitialAd* CurrentInterstitial() const { return currentInterstitial; }
    FakeRewardBasedVideoAd& FakeRewardedVideo() { return rewardedVideo; }
    const std::vector<std::shared_ptr<FakeAdRecord>>& Interstitials() const { return interstitials; }
    const std::vector<std::shared_ptr<FakeAdRecord>>& Banners() const { return banners; }
    // Ads created and not yet deleted.
    int LiveInterstitials() const;
    int LiveBanners() const;
    // The completion callbacks Initialize was given, in order.
    const std::vector<std::function<void()>>& InitializeCallbacks() const { return initializeCallbacks; }

    // Queries are recorded too.
    mutable CallJournal journal;

private:
    friend class FakeInterstitialAd;

    std::vector<std::shared_ptr<FakeAdRecord>> interstitials;
    std::vector<std::shared_ptr<FakeAdRecord>> banners;
    FakeInterstitialAd* currentInterstitial = nullptr;
    std::vector<std::function<void()>> initializeCallbacks;
    FakeRewardBasedVideoAd rewardedVideo{*this};
};

class FakeVideoAdNetwork final : public VideoAdNetwork {
public:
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

    // Readiness as the test sets it: the default placement, and the named ones.
    bool defaultReady = false;
    std::set<std::string> readyPlacements;
    // Run by a show after it is recorded, with the placement ("" for the default one).
    std::function<void(const std::string& placementId)> onShow;

    bool initialized = false;
    std::string gameId;
    std::optional<BannerPosition> bannerPosition;
    bool bannerVisible = false;
    std::string bannerPlacement;

    // Calls every listener held when the raise begins, in the order they were added; from any thread.
    void RaiseReady(const std::string& placementId);
    void RaiseError(const std::string& message);
    void RaiseStarted(const std::string& placementId);
    void RaiseFinished(const std::string& placementId, ShowResult result);
    std::size_t ListenerCount() const;

    // Queries are recorded too.
    mutable CallJournal journal;

private:
    std::vector<std::shared_ptr<VideoAdListener>> Listeners() const;

    mutable std::mutex listenerMutex;
    std::vector<std::shared_ptr<VideoAdListener>> listeners;
};

class FakePushMessaging final : public PushMessaging {
public:
    // From any thread.
    void SendToken(const std::string& token) { tokenReceived.Raise(token); }
    void SendMessage(std::string from, std::string body) {
        messageReceived.Raise(PushMessage{std::move(from), std::move(body)});
    }
};

} // namespace platform::ads
