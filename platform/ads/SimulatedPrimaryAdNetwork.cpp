#include "platform/ads/SimulatedPrimaryAdNetwork.h"

#include <utility>

#include "platform/ads/AdPresenter.h"

namespace platform::ads {

namespace {

constexpr const char* NETWORK_NAME = "Primary ad network";
constexpr const char* BANNER_LABEL = "Ad banner";

enum class AdState { Idle, Loading, Loaded, Showing, Destroyed };

// What every simulated ad object does alike: its liveness, which its scheduled events and the presenter's
// callbacks check before they touch it, and the events it raises at the next pump. `network` is the liveness
// of the network that made it: what the network reports on a shown ad the game has released needs only that.
class SimulatedAd {
protected:
    SimulatedAd(SimulatedAdContext context, AdSchedule::Owner network) : context(context), network(network) {}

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

    // Raised at the next pump while this object lives.
    void RaiseNext(std::function<void()> raise) { context.schedule.After(0, alive, {}, std::move(raise)); }
    // Raised at the next pump while the network lives, whether or not the game still holds the ad: usable
    // where this object may be gone.
    static void ReportNext(AdSchedule& schedule, const AdSchedule::Owner& network,
                           std::function<void()> raise) {
        schedule.After(0, network, {}, std::move(raise));
    }

    // Shows a loaded ad through the presenter. When it closes, on the main thread and while the network
    // lives: `settle(watched)` if this object is still there, then `report(watched)` in any case. False when
    // there is no presenter or it is busy: the ad stays loaded.
    template <class Settle, class Report>
    bool ShowThroughPresenter(FullScreenKind kind, double seconds, Settle settle, Report report) {
        AdPresenter* presenter = AdPresenter::Current();
        if (presenter == nullptr) {
            return false;
        }
        state = AdState::Showing;
        AdSchedule::Owner self = alive;
        AdSchedule::Owner owner = network;
        if (!presenter->ShowFullScreen({NETWORK_NAME, kind, seconds},
                                       [self, owner, settle, report](bool watched) {
                                           if (owner.expired()) {
                                               return;
                                           }
                                           if (!self.expired()) {
                                               settle(watched);
                                           }
                                           report(watched);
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
    AdSchedule::Owner network;
    std::shared_ptr<const int> alive = std::make_shared<const int>(0);
    AdState state = AdState::Idle;
};

class SimulatedInterstitialAd final : public InterstitialAd, private SimulatedAd {
public:
    SimulatedInterstitialAd(SimulatedAdContext context, AdSchedule::Owner network)
        : SimulatedAd(context, network) {}
    ~SimulatedInterstitialAd() override { Release(); }

    void LoadAd(const AdRequest& /*request*/) override { LoadFullScreen(onAdLoaded, onAdFailedToLoad); }

    bool IsLoaded() const override { return state == AdState::Loaded; }

    // Once on screen, the ad reports its opening and its closing to the handlers it has, even after the game
    // has destroyed it: the game asks for the next interstitial at once, which releases the one on screen.
    void Show() override {
        if (state != AdState::Loaded) {
            return;
        }
        const SdkEvent<>::Kept opening = onAdOpening.Keep();
        const SdkEvent<>::Kept closed = onAdClosed.Keep();
        bool shown = ShowThroughPresenter(
            FullScreenKind::Interstitial, context.settings.interstitialSeconds,
            [this](bool /*watched*/) { state = AdState::Idle; },
            [schedule = &context.schedule, owner = network, closed](bool /*watched*/) {
                ReportNext(*schedule, owner, [closed] { closed.Raise(); });
            });
        if (shown) {
            ReportNext(context.schedule, network, [opening] { opening.Raise(); });
        }
    }

    void Destroy() override { Release(); }
};

class SimulatedRewardBasedVideoAd final : public RewardBasedVideoAd, private SimulatedAd {
public:
    SimulatedRewardBasedVideoAd(SimulatedAdContext context, AdSchedule::Owner network)
        : SimulatedAd(context, network) {}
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
            FullScreenKind::RewardedVideo, context.settings.rewardedVideoSeconds,
            [this](bool watched) {
                // Shown once: the video has to be loaded again.
                state = AdState::Idle;
                if (watched) {
                    RaiseNext([this] { onAdRewarded.Raise(context.settings.reward); });
                }
                RaiseNext([this] { onAdClosed.Raise(); });
            },
            [](bool /*watched*/) {});
        if (shown) {
            RaiseNext([this] { onAdOpening.Raise(); });
            RaiseNext([this] { onAdStarted.Raise(); });
        }
    }
};

class SimulatedBannerView final : public BannerView, private SimulatedAd {
public:
    SimulatedBannerView(SimulatedAdContext context, AdSchedule::Owner network, AdPosition position)
        : SimulatedAd(context, network),
          slot(position == AdPosition::Top ? BannerSlot::Top : BannerSlot::Bottom) {}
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
    : context(context), rewardBasedVideo(std::make_unique<SimulatedRewardBasedVideoAd>(context, alive)) {}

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
    return std::make_unique<SimulatedInterstitialAd>(context, alive);
}

std::unique_ptr<BannerView> SimulatedPrimaryAdNetwork::CreateBanner(const std::string& /*adUnitId*/,
                                                                    AdSize /*size*/, AdPosition position) {
    return std::make_unique<SimulatedBannerView>(context, alive, position);
}

RewardBasedVideoAd& SimulatedPrimaryAdNetwork::RewardBasedVideo() {
    return *rewardBasedVideo;
}

} // namespace platform::ads
