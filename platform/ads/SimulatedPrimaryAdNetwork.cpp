#include "platform/ads/SimulatedPrimaryAdNetwork.h"

#include <utility>

#include "platform/ads/AdPresenter.h"

namespace platform::ads {

namespace {

constexpr const char* NETWORK_NAME = "Primary ad network";
constexpr const char* BANNER_LABEL = "Ad banner";

enum class AdState { Idle, Loading, Loaded, Showing, Destroyed };

// What every simulated ad object does alike: its liveness, which its scheduled events and the presenter's
// callbacks check before they touch it, and the events it raises at the next pump.
class SimulatedAd {
protected:
    explicit SimulatedAd(SimulatedAdContext context) : context(context) {}

    // A load settles after the latency: loaded when the fill allows, else failed with a reason.
    template <class Settle, class Raise> void StartLoad(Settle settle, Raise raise) {
        state = AdState::Loading;
        const bool filled = context.fill.Next(AdNetwork::Primary);
        context.schedule.After(
            context.settings.loadLatency, alive, [settle, filled] { settle(filled); },
            [raise, filled] { raise(filled); });
    }

    // The load of an interstitial or the rewarded video: from idle only, raising loaded or failed.
    void LoadFullScreen(SdkEvent<>& loaded, SdkEvent<std::string>& failed) {
        if (state != AdState::Idle) {
            return;
        }
        StartLoad([this](bool filled) { state = filled ? AdState::Loaded : AdState::Idle; },
                  [&loaded, &failed](bool filled) {
                      if (filled) {
                          loaded.Raise();
                      } else {
                          failed.Raise(NO_FILL);
                      }
                  });
    }

    void RaiseNext(std::function<void()> raise) { context.schedule.After(0, alive, {}, std::move(raise)); }

    // Shows a loaded ad through the presenter; `closed(watched)` runs on the main thread, unless this object
    // is gone by then. False when there is no presenter or it is busy: the ad stays loaded.
    template <class Closed> bool ShowThroughPresenter(FullScreenKind kind, double seconds, Closed closed) {
        AdPresenter* presenter = AdPresenter::Current();
        if (presenter == nullptr) {
            return false;
        }
        state = AdState::Showing;
        AdSchedule::Owner token = alive;
        if (!presenter->ShowFullScreen({NETWORK_NAME, kind, seconds}, [token, closed](bool watched) {
                if (!token.expired()) {
                    closed(watched);
                }
            })) {
            state = AdState::Loaded;
            return false;
        }
        return true;
    }

    void Release() {
        alive.reset();
        state = AdState::Destroyed;
    }

    SimulatedAdContext context;
    std::shared_ptr<const int> alive = std::make_shared<const int>(0);
    AdState state = AdState::Idle;
};

class SimulatedInterstitialAd final : public InterstitialAd, private SimulatedAd {
public:
    explicit SimulatedInterstitialAd(SimulatedAdContext context) : SimulatedAd(context) {}
    ~SimulatedInterstitialAd() override { Release(); }

    void LoadAd(const AdRequest& /*request*/) override { LoadFullScreen(onAdLoaded, onAdFailedToLoad); }

    bool IsLoaded() const override { return state == AdState::Loaded; }

    void Show() override {
        if (state != AdState::Loaded) {
            return;
        }
        bool shown = ShowThroughPresenter(FullScreenKind::Interstitial, context.settings.interstitialSeconds,
                                          [this](bool /*watched*/) {
                                              state = AdState::Idle;
                                              RaiseNext([this] { onAdClosed.Raise(); });
                                          });
        if (shown) {
            RaiseNext([this] { onAdOpening.Raise(); });
        }
    }

    void Destroy() override { Release(); }
};

class SimulatedRewardBasedVideoAd final : public RewardBasedVideoAd, private SimulatedAd {
public:
    explicit SimulatedRewardBasedVideoAd(SimulatedAdContext context) : SimulatedAd(context) {}
    ~SimulatedRewardBasedVideoAd() override { Release(); }

    void LoadAd(const AdRequest& /*request*/, const std::string& /*adUnitId*/) override {
        LoadFullScreen(onAdLoaded, onAdFailedToLoad);
    }

    bool IsLoaded() const override { return state == AdState::Loaded; }

    void Show() override {
        if (state != AdState::Loaded) {
            return;
        }
        bool shown = ShowThroughPresenter(
            FullScreenKind::RewardedVideo, context.settings.rewardedVideoSeconds, [this](bool watched) {
                // Shown once: the video has to be loaded again.
                state = AdState::Idle;
                if (watched) {
                    RaiseNext([this] { onAdRewarded.Raise(context.settings.reward); });
                }
                RaiseNext([this] { onAdClosed.Raise(); });
            });
        if (shown) {
            RaiseNext([this] { onAdOpening.Raise(); });
            RaiseNext([this] { onAdStarted.Raise(); });
        }
    }
};

class SimulatedBannerView final : public BannerView, private SimulatedAd {
public:
    SimulatedBannerView(SimulatedAdContext context, AdPosition position)
        : SimulatedAd(context), slot(position == AdPosition::Top ? BannerSlot::Top : BannerSlot::Bottom) {}
    ~SimulatedBannerView() override { Destroy(); }

    void LoadAd(const AdRequest& /*request*/) override {
        if (state != AdState::Idle) {
            return;
        }
        StartLoad(
            [this](bool filled) {
                state = filled ? AdState::Loaded : AdState::Idle;
                if (filled) {
                    Present();
                }
            },
            [this](bool filled) {
                if (filled) {
                    onAdLoaded.Raise();
                } else {
                    onAdFailedToLoad.Raise(NO_FILL);
                }
            });
    }

    void Hide() override {
        hidden = true;
        Withdraw();
    }

    void Show() override {
        hidden = false;
        if (state == AdState::Loaded) {
            Present();
        }
    }

    void Destroy() override {
        if (state == AdState::Destroyed) {
            return;
        }
        Withdraw();
        Release();
    }

private:
    void Present() {
        AdPresenter* presenter = AdPresenter::Current();
        if (hidden || visible || presenter == nullptr) {
            return;
        }
        presenter->ShowBanner(slot, BANNER_LABEL);
        visible = true;
    }

    void Withdraw() {
        if (!visible) {
            return;
        }
        visible = false;
        if (AdPresenter* presenter = AdPresenter::Current()) {
            presenter->HideBanner(slot);
        }
    }

    BannerSlot slot;
    bool hidden = false;
    bool visible = false;
};

} // namespace

SimulatedPrimaryAdNetwork::SimulatedPrimaryAdNetwork(SimulatedAdContext context)
    : context(context), rewardBasedVideo(std::make_unique<SimulatedRewardBasedVideoAd>(context)) {}

SimulatedPrimaryAdNetwork::~SimulatedPrimaryAdNetwork() = default;

void SimulatedPrimaryAdNetwork::Initialize(std::function<void()> completed) {
    context.schedule.After(
        0, alive, [this] { initialized = true; },
        [completed = std::move(completed)] {
            if (completed) {
                completed();
            }
        });
}

std::unique_ptr<InterstitialAd>
SimulatedPrimaryAdNetwork::CreateInterstitial(const std::string& /*adUnitId*/) {
    return std::make_unique<SimulatedInterstitialAd>(context);
}

std::unique_ptr<BannerView> SimulatedPrimaryAdNetwork::CreateBanner(const std::string& /*adUnitId*/,
                                                                    AdSize /*size*/, AdPosition position) {
    return std::make_unique<SimulatedBannerView>(context, position);
}

RewardBasedVideoAd& SimulatedPrimaryAdNetwork::RewardBasedVideo() {
    return *rewardBasedVideo;
}

} // namespace platform::ads
