/*
 * Moves each placement through Empty, Loading, Ready and Showing, with the shared schedule
 * supplying the delays and the current presenter the display. Initialize starts the loads, a load
 * ends in Ready or Empty, and a show that closes starts the next load. Listener calls go through
 * the schedule, so none is made from inside Show or Initialize. Work queued there carries `alive`
 * as its owner, and the presenter's closing callback tests the same token itself.
 */
#include "platform/ads/SimulatedVideoAdNetwork.h"

#include <algorithm>
#include <utility>

namespace platform::ads {

namespace {
constexpr const char* NETWORK_NAME = "Video ad network";
constexpr const char* BANNER_LABEL = "Ad banner";
} // namespace

// Ids stay unique because a repeated one is skipped: default "a" with the list "b", "a", "b" gives
// just "a" and "b".
SimulatedVideoAdNetwork::SimulatedVideoAdNetwork(SimulatedAdContext context) : context(context) {
    placements.push_back({context.settings.defaultPlacementId});
    for (const std::string& id : context.settings.videoPlacements) {
        if (Find(id) == nullptr) {
            placements.push_back({id});
        }
    }
}

// Takes down a banner that is still up, since the presenter is a separate object and would go on
// showing it.
SimulatedVideoAdNetwork::~SimulatedVideoAdNetwork() {
    HideBanner();
}

// Returns null for an unknown id. The pointer stays valid after construction because the vector no
// longer grows.
SimulatedVideoAdNetwork::Placement* SimulatedVideoAdNetwork::Find(const std::string& placementId) {
    auto it = std::find_if(placements.begin(), placements.end(),
                           [&placementId](const Placement& p) { return p.id == placementId; });
    return it == placements.end() ? nullptr : &*it;
}

const SimulatedVideoAdNetwork::Placement*
SimulatedVideoAdNetwork::Find(const std::string& placementId) const {
    return const_cast<SimulatedVideoAdNetwork*>(this)->Find(placementId);
}

void SimulatedVideoAdNetwork::Initialize(const std::string& id) {
    gameId = id;
    initialized = true;
    // Initialising again, as the game does after every pause, retries only the placements that have no ad.
    for (Placement& placement : placements) {
        if (placement.state == State::Empty) {
            Load(placement);
        }
    }
}

void SimulatedVideoAdNetwork::Load(Placement& placement) {
    placement.state = State::Loading;
    // The fill is drawn when the load starts, not when it ends, so results follow the order of the
    // Load calls whatever the latency.
    const bool filled = context.fill.Next(AdNetwork::Video);
    // The position is captured instead of the reference: for the third placement the pointer
    // difference gives 2.
    const std::size_t index = static_cast<std::size_t>(&placement - placements.data());
    context.schedule.After(
        context.settings.loadLatency, alive,
        [this, index, filled] { placements[index].state = filled ? State::Ready : State::Empty; },
        [this, id = placement.id, filled] {
            // Listeners are called from a copy, with the mutex released, so one may add or remove
            // listeners from inside its callback without deadlocking. The shared pointers keep a
            // listener alive even if it is removed during the loop; it may then still get this
            // event.
            std::vector<std::shared_ptr<VideoAdListener>> snapshot;
            {
                std::lock_guard lock(listenersMutex);
                snapshot = listeners;
            }
            for (const auto& listener : snapshot) {
                if (filled) {
                    listener->OnVideoAdReady(id);
                } else {
                    listener->OnVideoAdError(std::string(NO_FILL) + " for placement '" + id + "'");
                }
            }
        });
}

bool SimulatedVideoAdNetwork::IsReady() const {
    return IsReady(context.settings.defaultPlacementId);
}

// False before Initialize, for an unknown id, and while the placement is loading or showing.
bool SimulatedVideoAdNetwork::IsReady(const std::string& placementId) const {
    const Placement* placement = Find(placementId);
    return initialized && placement != nullptr && placement->state == State::Ready;
}

void SimulatedVideoAdNetwork::Show() {
    ShowPlacement(context.settings.defaultPlacementId);
}

void SimulatedVideoAdNetwork::Show(const std::string& placementId) {
    ShowPlacement(placementId);
}

template <class Call> void SimulatedVideoAdNetwork::RaiseNext(Call call) {
    // The listeners are copied when the event is delivered, not here, so one added in between
    // hears it too.
    context.schedule.After(0, alive, {}, [this, call] {
        std::vector<std::shared_ptr<VideoAdListener>> snapshot;
        {
            std::lock_guard lock(listenersMutex);
            snapshot = listeners;
        }
        for (const auto& listener : snapshot) {
            call(*listener);
        }
    });
}

void SimulatedVideoAdNetwork::ShowPlacement(const std::string& placementId) {
    // The outer lambda runs before this method returns and can borrow the id; the queued one runs
    // later and needs its own copy.
    auto fail = [this, &placementId] {
        RaiseNext(
            [placementId](VideoAdListener& l) { l.OnVideoAdFinished(placementId, ShowResult::Failed); });
    };
    Placement* placement = Find(placementId);
    AdPresenter* presenter = AdPresenter::Current();
    // A true IsReady also proves that `placement` is not null, which the code below relies on.
    if (!IsReady(placementId) || presenter == nullptr) {
        fail();
        return;
    }
    const bool isDefault = placementId == context.settings.defaultPlacementId;
    const FullScreenAd ad{
        NETWORK_NAME, isDefault ? FullScreenKind::Interstitial : FullScreenKind::RewardedVideo,
        isDefault ? context.settings.interstitialSeconds : context.settings.rewardedVideoSeconds};
    const std::size_t index = static_cast<std::size_t>(placement - placements.data());
    // A weak token: the presenter may hold the callback longer than this network lives, so expiry
    // is tested before `this` is used.
    AdSchedule::Owner token = alive;
    // Set before the presenter is called, so a callback that runs at once can move the state on to
    // Loading without being overwritten here.
    placement->state = State::Showing;
    const bool shown = presenter->ShowFullScreen(ad, [this, token, index, placementId](bool watched) {
        if (token.expired()) {
            return;
        }
        const ShowResult result = watched ? ShowResult::Finished : ShowResult::Skipped;
        RaiseNext([placementId, result](VideoAdListener& l) { l.OnVideoAdFinished(placementId, result); });
        // As a real network refills a placement once its ad has been used.
        Load(placements[index]);
    });
    // A refused show leaves the ad unused, so the placement is Ready again without a new load, and
    // listeners get a Failed finish with no start.
    if (!shown) {
        placement->state = State::Ready;
        fail();
        return;
    }
    RaiseNext([placementId](VideoAdListener& l) { l.OnVideoAdStarted(placementId); });
}

void SimulatedVideoAdNetwork::AddListener(std::shared_ptr<VideoAdListener> listener) {
    std::lock_guard lock(listenersMutex);
    if (listener != nullptr && std::find(listeners.begin(), listeners.end(), listener) == listeners.end()) {
        listeners.push_back(std::move(listener));
    }
}

void SimulatedVideoAdNetwork::RemoveListener(const std::shared_ptr<VideoAdListener>& listener) {
    std::lock_guard lock(listenersMutex);
    std::erase(listeners, listener);
}

void SimulatedVideoAdNetwork::SetBannerPosition(BannerPosition position) {
    const BannerSlot slot = position == BannerPosition::TopCenter ? BannerSlot::Top : BannerSlot::Bottom;
    AdPresenter* presenter = AdPresenter::Current();
    // A visible banner moves at once, leaving the old slot first; a hidden one just has its slot
    // remembered for the next ShowBanner.
    if (slot != bannerSlot && bannerVisible && presenter != nullptr) {
        presenter->HideBanner(bannerSlot);
        presenter->ShowBanner(slot, BANNER_LABEL);
    }
    bannerSlot = slot;
}

void SimulatedVideoAdNetwork::ShowBanner(const std::string& placementId) {
    AdPresenter* presenter = AdPresenter::Current();
    // Showing a banner needs a Ready placement but does not use up its ad: the state stays Ready.
    if (!IsReady(placementId) || presenter == nullptr) {
        return;
    }
    presenter->ShowBanner(bannerSlot, BANNER_LABEL);
    bannerVisible = true;
}

void SimulatedVideoAdNetwork::HideBanner() {
    if (!bannerVisible) {
        return;
    }
    // Cleared even when there is no presenter, so a later call does not try to hide the same
    // banner again.
    bannerVisible = false;
    if (AdPresenter* presenter = AdPresenter::Current()) {
        presenter->HideBanner(bannerSlot);
    }
}

} // namespace platform::ads
