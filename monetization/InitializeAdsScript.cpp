/*
 * Sets up the ad networks when the stored flag is 0, then loads an interstitial, a banner and a
 * rewarded video, and pays out for videos watched. Several button methods try the primary network
 * first and fall back to the video network. Callbacks post through AdRelay to the main thread:
 * those bound to this component carry its liveness token, while the video network and the push
 * client report to a Forwarder that outlives it. The button methods run inside Guarded, so a
 * failing network call is logged and does not reach the caller.
 */
#include "monetization/InitializeAdsScript.h"

#include <charconv>
#include <exception>
#include <stdexcept>
#include <utility>

#include "app/Coins.h"
#include "app/PreferenceKeys.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/GameController.h"
#include "platform/Preferences.h"
#include "platform/ads/PrimaryAdNetwork.h"
#include "platform/ads/PushMessaging.h"
#include "platform/ads/VideoAdNetwork.h"

namespace ringfall {

using platform::Preferences;
using platform::ads::AdPosition;
using platform::ads::AdRequest;
using platform::ads::AdSize;
using platform::ads::PushMessage;
using platform::ads::Reward;
using platform::ads::ShowResult;

namespace {

// Iaptest.cpp defines its own constant of this name for the outright offer, so a new amount has to
// be set in both places.
constexpr int SHOP_VIDEO_COINS = 500;
constexpr int WIN_VIDEO_COINS = 300;
constexpr int FAIL_VIDEO_COINS = 100;
// The reward type the game's rewarded ad unit is configured with.
constexpr const char* REWARD_TYPE_COINS = "Coins";
constexpr int TARGET_FRAME_RATE = 60;
constexpr float BANNER_POLL_SECONDS = 0.5f;
constexpr const char* BALANCE_OBJECT_NAME = "Daimonds";

// The placements every orchestrator is built with: a finished video is matched against them when no
// orchestrator is alive.
struct DefaultPlacements {
    std::string mm = "onmainmenu";
    std::string fail = "fali5x";
    std::string win = "win5x";
    std::string revive = "rewardedVideo";
};

// Runs `work`; an exception is logged with `context` and goes no further.
template <class F> void Guarded(const engine::Component* context, F&& work) {
    // The work has finished when this returns, so callers may capture their arguments and locals
    // by reference. The second handler covers exceptions that do not derive from std::exception
    // and so carry no message to log.
    try {
        work();
    } catch (const std::exception& e) {
        engine::Log::Exception(e, context);
    } catch (...) {
        engine::Log::Exception(std::runtime_error("an ad network call failed with an unknown exception"),
                               context);
    }
}

// The shortest decimal text that reads back as the same value, without an exponent: 500 is "500", 2.5 "2.5".
std::string DecimalText(double value) {
    // Fixed notation can be long: the largest double has 309 digits before the point, and the
    // tiniest need over 300 places after it. Both fit in 400 characters.
    char buffer[400];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return error == std::errc{} ? std::string(buffer, end) : std::to_string(value);
}

void ResetRewardMarkers() {
    Preferences::SetInt(keys::MARKER_SHOP_VIDEO, 0);
    Preferences::SetInt(keys::MARKER_WIN_VIDEO, 0);
    Preferences::SetInt(keys::MARKER_REVIVE_VIDEO, 0);
    Preferences::SetInt(keys::MARKER_FAIL_VIDEO, 0);
}

} // namespace

// --- the process-wide forwarder

class InitializeAdsScript::Forwarder final : public platform::ads::VideoAdListener {
public:
    // The current engine's, posting through its relay. Main thread.
    static const std::shared_ptr<Forwarder>& Instance() {
        return engine::Engine::Current().services.Get<Slot>().forwarder;
    }

    explicit Forwarder(std::shared_ptr<AdRelay> relay) : relay(std::move(relay)) {}

    // Readiness, errors and starts need no handling, since the show methods with a fallback ask
    // IsReady at the moment they need an ad.
    void OnVideoAdReady(const std::string& /*placementId*/) override {}
    void OnVideoAdError(const std::string& /*message*/) override {}
    void OnVideoAdStarted(const std::string& /*placementId*/) override {}
    void OnVideoAdFinished(const std::string& placementId, ShowResult result) override {
        // The id and result are captured by value because the task runs after this call has
        // returned. The instance is read inside the task, so a scene reload in between leads to
        // the orchestrator alive by then, or to null, which the handler accepts.
        relay->Post([placementId, result] {
            InitializeAdsScript::OnVideoAdFinished(InitializeAdsScript::instance, placementId, result);
        });
    }

    // Main thread. Subscribes to this client unless that is done already.
    void SubscribeTo(platform::ads::PushMessaging& client) {
        // The marker lives in the handlers the client holds: expired, it tells that the client they were
        // subscribed to is gone, even when a new client now has the same address.
        if (&client == pushClient && !pushSubscription.expired()) {
            return;
        }
        auto marker = std::make_shared<char>();
        // The token is a secret of the device: it is not carried any further than this.
        client.tokenReceived.Subscribe([marker, relay = relay](const std::string& /*token*/) {
            relay->Post([] { InitializeAdsScript::OnTokenReceived(InitializeAdsScript::instance); });
        });
        client.messageReceived.Subscribe([marker, relay = relay](const PushMessage& message) {
            relay->Post([message] {
                InitializeAdsScript::OnMessageReceived(InitializeAdsScript::instance, message);
            });
        });
        pushClient = &client;
        pushSubscription = marker;
    }

private:
    struct Slot final : engine::EngineAttachment {
        std::shared_ptr<Forwarder> forwarder = std::make_shared<Forwarder>(AdRelay::Shared());
    };

    // Raised on the SDKs' threads: the relay is held, never looked up there.
    const std::shared_ptr<AdRelay> relay;
    // Used only for comparing addresses and never followed, since the client it names may be gone.
    platform::ads::PushMessaging* pushClient = nullptr;
    std::weak_ptr<char> pushSubscription;
};

// --- lifecycle

InitializeAdsScript::InitializeAdsScript() = default;

// Repeats the first steps of OnDestroy for an object deleted without that hook having run; doing
// them twice is harmless. The comparison leaves a newer orchestrator's registration in place.
InitializeAdsScript::~InitializeAdsScript() {
    liveness.Revoke();
    if (instance == this) {
        instance = nullptr;
    }
}

void InitializeAdsScript::OnCreate() {
    instance = this;
    // Attached before OnStart makes the requests whose callbacks post through the relay, as a task
    // posted with no engine attached is dropped.
    AdRelay::Get().Attach(GetEngine());
}

void InitializeAdsScript::OnStart() {
    // An exception ends the sequence here; the request operations catch their own.
    Guarded(this, [this] {
        // The flag is kept in the preference store, so an orchestrator created by a scene reload
        // skips the set-up while it is 1. The requests below run either way, because the ads and
        // handlers belong to this object.
        if (Preferences::GetInt(keys::ADS_INITIALISED, 0) == 0) {
            InitialiseNetworks();
        }
        RequestInterstitial();
        RequestBanner();
        // Has to be set before SubscribeRewardedVideo, which follows the pointer without a null
        // check.
        rewardBasedVideo = &Primary().RewardBasedVideo();
        SubscribeRewardedVideo();
        RequestRewardBasedVideo();
    });
}

void InitializeAdsScript::OnDestroy() {
    // Tasks already queued hold copies of this token, so they are dropped when their turn comes
    // instead of reaching a destroyed component.
    liveness.Revoke();
    if (instance == this) {
        instance = nullptr;
    }
    // Left behind, the handlers would grant each reward once more for every orchestrator a scene reload
    // has replaced, and the ads would stay on screen with nobody to take them down.
    UnsubscribeRewardedVideo();
    // Each ad is destroyed under its own guard, so a failure in one does not leave the other on
    // screen. The resets stand outside the guards and release the objects in either case.
    Guarded(this, [this] {
        if (interstitial != nullptr) {
            interstitial->Destroy();
        }
    });
    interstitial.reset();
    Guarded(this, [this] {
        if (bannerView != nullptr) {
            bannerView->Destroy();
        }
    });
    bannerView.reset();
}

void InitializeAdsScript::OnApplicationPause(bool /*pause*/) {
    // Done for every pause report, whatever its value: the next orchestrator to start then
    // initialises the networks again.
    Preferences::SetInt(keys::ADS_INITIALISED, 0);
    ResetRewardMarkers();
}

void InitializeAdsScript::InitialiseNetworks() {
    engine::Log::Error("Checkingads" + std::to_string(Preferences::GetInt(keys::ADS_INITIALISED, 0)), this);
    platform::ads::VideoAdNetwork& video = Video();
    video.Initialize(gameId);
    Primary().Initialize([] {});
    // The forwarder, not this orchestrator: it outlives scene reloads, and the network holds it once however
    // often the networks are initialised again.
    video.AddListener(Forwarder::Instance());
    // Written only after both networks and the listener have been set up. If one of those calls
    // throws, the flag stays 0 and the next start tries again.
    Preferences::SetInt(keys::ADS_INITIALISED, 1);
    auto& settings = GetEngine().settings;
    settings.vSyncCount = 0;
    settings.targetFrameRate = TARGET_FRAME_RATE;
    settings.multiTouchEnabled = false;
    video.SetBannerPosition(platform::ads::BannerPosition::TopCenter);
    Preferences::SetInt(keys::NEW_CROSS_ADS, 1);
    Forwarder::Instance()->SubscribeTo(Push());
}

// --- the networks

platform::ads::PrimaryAdNetwork& InitializeAdsScript::Primary() {
    // Throwing instead of returning null lets callers chain calls on the result, and the guard
    // around them logs the missing network. Video and Push work the same way.
    platform::ads::PrimaryAdNetwork* network = platform::ads::PrimaryAdNetwork::Current();
    if (network == nullptr) {
        throw std::logic_error("no primary ad network is set");
    }
    return *network;
}

platform::ads::VideoAdNetwork& InitializeAdsScript::Video() {
    platform::ads::VideoAdNetwork* network = platform::ads::VideoAdNetwork::Current();
    if (network == nullptr) {
        throw std::logic_error("no video ad network is set");
    }
    return *network;
}

platform::ads::PushMessaging& InitializeAdsScript::Push() {
    platform::ads::PushMessaging* client = platform::ads::PushMessaging::Current();
    if (client == nullptr) {
        throw std::logic_error("no push-messaging client is set");
    }
    return *client;
}

// --- requests

void InitializeAdsScript::RequestInterstitial() {
    Guarded(this, [this] {
        // The old ad is destroyed before its successor is created, so at most one interstitial is
        // held at a time.
        if (interstitial != nullptr) {
            interstitial->Destroy();
            interstitial.reset();
        }
        interstitial = Primary().CreateInterstitial(interstitialAdUnitId);
        interstitial->LoadAd(AdRequest{});
        interstitial->onAdLoaded.Subscribe([] {});
        interstitial->onAdFailedToLoad.Subscribe([](const std::string& /*reason*/) {});
        // The event may be raised on a thread of the network, so the handler only posts. The raw
        // `this` is used inside the task alone, after the token has shown that the component still
        // exists.
        interstitial->onAdOpening.Subscribe([this, alive = liveness, relay = AdRelay::Shared()] {
            relay->Post(alive, [this] { HandleOnAdOpened(); });
        });
        interstitial->onAdClosed.Subscribe([] {});
        interstitial->onAdLeavingApplication.Subscribe([] {});
    });
}

void InitializeAdsScript::RequestBanner() {
    Guarded(this, [this] {
        // A second request replaces the banner instead of stacking another one on the screen.
        if (bannerView != nullptr) {
            bannerView->Destroy();
            bannerView.reset();
        }
        bannerView = Primary().CreateBanner(bannerAdUnitId, AdSize::Banner, AdPosition::Bottom);
        bannerView->LoadAd(AdRequest{});
    });
}

void InitializeAdsScript::RequestRewardBasedVideo() {
    Guarded(this, [this] {
        // This object belongs to the network and is only borrowed here, which is why OnDestroy
        // unsubscribes from it but does not destroy it. The network is asked directly while
        // OnStart has not yet stored the pointer.
        platform::ads::RewardBasedVideoAd& video =
            rewardBasedVideo != nullptr ? *rewardBasedVideo : Primary().RewardBasedVideo();
        video.LoadAd(AdRequest{}, rewardedVideoAdUnitId);
    });
}

void InitializeAdsScript::SubscribeRewardedVideo() {
    platform::ads::RewardBasedVideoAd& video = *rewardBasedVideo;
    // The tokens are stored in the order written, since a braced list is evaluated from left to
    // right. UnsubscribeRewardedVideo relies on the same positions, with onAdRewarded at index 4,
    // so a handler added or moved here must be added or moved there too.
    rewardedVideoTokens = {
        video.onAdLoaded.Subscribe([] {}),
        video.onAdFailedToLoad.Subscribe([](const std::string& /*reason*/) {}),
        video.onAdOpening.Subscribe([] {}),
        video.onAdStarted.Subscribe([] {}),
        video.onAdRewarded.Subscribe(
            [this, alive = liveness, relay = AdRelay::Shared()](const Reward& reward) {
                relay->Post(alive, [this, reward] { HandleRewardBasedVideoRewarded(reward); });
            }),
        video.onAdClosed.Subscribe([] {}),
        video.onAdLeavingApplication.Subscribe([] {}),
    };
    rewardedVideoSubscribed = true;
}

void InitializeAdsScript::UnsubscribeRewardedVideo() {
    if (!rewardedVideoSubscribed) {
        return;
    }
    // Cleared before anything else, so a second call returns at once.
    rewardedVideoSubscribed = false;
    // Only while the network that holds the video is still the application's.
    platform::ads::PrimaryAdNetwork* network = platform::ads::PrimaryAdNetwork::Current();
    // The stored pointer is compared by address before it is followed, because a replaced network
    // may have taken its video object with it.
    if (network == nullptr || &network->RewardBasedVideo() != rewardBasedVideo) {
        return;
    }
    platform::ads::RewardBasedVideoAd& video = *rewardBasedVideo;
    video.onAdLoaded.Unsubscribe(rewardedVideoTokens[0]);
    video.onAdFailedToLoad.Unsubscribe(rewardedVideoTokens[1]);
    video.onAdOpening.Unsubscribe(rewardedVideoTokens[2]);
    video.onAdStarted.Unsubscribe(rewardedVideoTokens[3]);
    video.onAdRewarded.Unsubscribe(rewardedVideoTokens[4]);
    video.onAdClosed.Unsubscribe(rewardedVideoTokens[5]);
    video.onAdLeavingApplication.Unsubscribe(rewardedVideoTokens[6]);
}

// --- interstitials

void InitializeAdsScript::ShowLoadingOverlay() {
    if (Load != nullptr) {
        Load->SetActive(true);
    }
}

void InitializeAdsScript::ShowInterstitialWithFallback() {
    // Shared by onshopcross, onfailnothanks and onsuccessnext. The overlay is raised only once an
    // ad is known to be available; when neither network has one, nothing is shown and the game
    // carries on.
    Guarded(this, [this] {
        if (interstitial != nullptr && interstitial->IsLoaded()) {
            ShowLoadingOverlay();
            interstitial->Show();
            // Releases the ad on screen; the network still reports its opening, which asks once more.
            RequestInterstitial();
        } else if (Video().IsReady()) {
            ShowLoadingOverlay();
            Video().Show();
        }
    });
}

void InitializeAdsScript::onshopcross() {
    ShowInterstitialWithFallback();
}

void InitializeAdsScript::onfailnothanks() {
    ShowInterstitialWithFallback();
}

void InitializeAdsScript::onsuccessnext() {
    ShowInterstitialWithFallback();
}

void InitializeAdsScript::GameOver() {
    // Unlike the shared method above, this has neither overlay nor fallback, and it requests no
    // successor itself: that follows from HandleOnAdOpened when the network reports the opening.
    Guarded(this, [this] {
        if (interstitial != nullptr && interstitial->IsLoaded()) {
            interstitial->Show();
        }
    });
}

void InitializeAdsScript::showvideoint() {
    Guarded(this, [] { Video().Show(); });
}

void InitializeAdsScript::HandleOnAdOpened() {
    // Runs as a relayed task after the opening was reported, so the request's destruction of the
    // old ad does not happen inside that ad's own event.
    Guarded(this, [this] {
        engine::Log::Info("HandleAdOpened event received", this);
        RequestInterstitial();
    });
}

// --- rewarded videos

void InitializeAdsScript::ShowRewardedVideo(bool shopVideo, bool winVideo, bool failVideo,
                                            const std::string& fallbackPlacement) {
    Guarded(this, [&] {
        if (rewardBasedVideo != nullptr && rewardBasedVideo->IsLoaded()) {
            rewardBasedVideo->Show();
            // Setting the flags after Show is early enough, because the reward handler is posted
            // and runs in a later frame. They tell HandleRewardBasedVideoRewarded what to pay:
            // onmainmenu sets mm alone, which gives 500. The fallback branch leaves them
            // untouched, since there the placement id decides the amount.
            mm = shopVideo;
            fx = winVideo;
            ffx = failVideo;
        } else if (Video().IsReady(fallbackPlacement)) {
            ShowLoadingOverlay();
            Video().Show(fallbackPlacement);
        }
    });
}

void InitializeAdsScript::onmainmenu() {
    ShowRewardedVideo(true, false, false, myPlacementIdmm);
}

void InitializeAdsScript::onclaimfivex() {
    ShowRewardedVideo(false, true, false, myPlacementIdwin);
}

void InitializeAdsScript::onclaimfivexfail() {
    ShowRewardedVideo(false, false, true, myPlacementIdfail);
}

void InitializeAdsScript::onrevive() {
    // Uses the video network alone: a revive is recognised by its placement id in
    // OnVideoAdFinished, whereas the primary network's reward handler can only pay coins.
    Guarded(this, [this] {
        if (Video().IsReady(myPlacementId)) {
            ShowLoadingOverlay();
            Video().Show(myPlacementId);
        }
    });
}

void InitializeAdsScript::UserOptToWatchAd() {
    Guarded(this, [this] {
        if (rewardBasedVideo != nullptr && rewardBasedVideo->IsLoaded()) {
            rewardBasedVideo->Show();
        }
    });
}

void InitializeAdsScript::showvideorewardedvideo() {
    Guarded(this, [this] { Video().Show(myPlacementId); });
}

void InitializeAdsScript::Grant(int amount) {
    // The coins are stored first and the text is looked up by name afterwards, so a scene without
    // that object still gets the balance. No orchestrator is needed, which lets OnVideoAdFinished
    // pay when none is alive.
    const int balance = coins::Add(amount);
    if (engine::SceneObject* object = engine::Engine::Current().Find(BALANCE_OBJECT_NAME)) {
        if (auto* text = object->GetComponent<engine::Text>()) {
            text->text = std::to_string(balance);
        }
    }
}

void InitializeAdsScript::HandleRewardBasedVideoRewarded(const Reward& reward) {
    Guarded(this, [&] {
        if (reward.type == REWARD_TYPE_COINS) {
            int amount = 0;
            // Exactly one flag must be set: fx alone gives 300 and ffx alone 100. With none or
            // several set the amount stays 0 and nothing is granted, though the reward is still
            // logged.
            if (mm && !fx && !ffx) {
                amount = SHOP_VIDEO_COINS;
            } else if (!mm && fx && !ffx) {
                amount = WIN_VIDEO_COINS;
            } else if (!mm && !fx && ffx) {
                amount = FAIL_VIDEO_COINS;
            }
            if (amount != 0) {
                // A failed grant still leaves the reward logged below.
                Guarded(this, [amount] { Grant(amount); });
            }
        }
        engine::Log::Info("User rewarded with: " + DecimalText(reward.amount) + " " + reward.type, this);
    });
}

void InitializeAdsScript::OnVideoAdFinished(InitializeAdsScript* self, const std::string& placementId,
                                            ShowResult result) {
    // The forwarder's task passes null for `self` when no orchestrator is alive. A finished
    // "win5x" then matches the default win placement and still grants 300 coins.
    Guarded(self, [&] {
        static const DefaultPlacements defaults;
        struct Row {
            const std::string& placement;
            int coins; // 0: the revive
            const char* closingLine;
        };
        const Row rows[] = {
            {self != nullptr ? self->myPlacementIdmm : defaults.mm, SHOP_VIDEO_COINS,
             "The ad did not cool finish due to an erro1"},
            {self != nullptr ? self->myPlacementIdfail : defaults.fail, FAIL_VIDEO_COINS,
             "The ad did not cool finish due to an erro2"},
            {self != nullptr ? self->myPlacementIdwin : defaults.win, WIN_VIDEO_COINS,
             "The ad did not cool finish due to an erro3"},
            {self != nullptr ? self->myPlacementId : defaults.revive, 0,
             "The ad did not cool finish due to an erro4"},
        };
        for (const Row& row : rows) {
            // The loop goes on after a match, so the four placement ids must differ for one video
            // to pay only once.
            if (placementId != row.placement) {
                continue;
            }
            switch (result) {
            case ShowResult::Failed:
                engine::Log::Info("The ad did not finish due to an error.", self);
                break;
            case ShowResult::Skipped:
                engine::Log::Info("The ad did not skipped finish due to an error.", self);
                break;
            case ShowResult::Finished:
                engine::Log::Info("The ad did not cool finish due to an error.", self);
                // Only a finished video pays. The row with 0 coins revives the player instead, and
                // does nothing when no game controller is alive.
                if (row.coins != 0) {
                    Grant(row.coins);
                } else if (GameController::newinstance != nullptr) {
                    GameController::newinstance->ReviveAdsButton();
                }
                engine::Log::Info(row.closingLine, self);
                break;
            default:
                break;
            }
        }
        // Reached after failed and skipped videos and for an unknown placement too, so no marker
        // is carried over into the next flow.
        ResetRewardMarkers();
    });
}

// --- banners

void InitializeAdsScript::videobannershow() {
    Guarded(this, [this] { StartRoutine(ShowBannerWhenReady()); });
}

engine::Routine InitializeAdsScript::ShowBannerWhenReady() {
    engine::WaitSeconds poll{BANNER_POLL_SECONDS};
    // The routine needs its own handler, as the guard in videobannershow covers only the starting
    // of it and not what is thrown when it resumes after a wait.
    try {
        // Asks again every half second, with no limit on the number of tries, and shows the banner
        // as soon as its placement is ready.
        while (!Video().IsReady(placementIdb)) {
            co_await poll;
        }
        Video().ShowBanner(placementIdb);
    } catch (const std::exception& e) {
        engine::Log::Exception(e, this);
    }
}

void InitializeAdsScript::videobannerhide() {
    Guarded(this, [] { Video().HideBanner(); });
}

// --- push messaging

void InitializeAdsScript::OnTokenReceived(InitializeAdsScript* self) {
    Guarded(self, [self] { engine::Log::Info("Received a registration token", self); });
}

void InitializeAdsScript::OnMessageReceived(InitializeAdsScript* self, const PushMessage& message) {
    // Only the sender is logged; the rest of the message is not used here.
    Guarded(self, [&] { engine::Log::Info("Received a new message from: " + message.from, self); });
}

} // namespace ringfall
