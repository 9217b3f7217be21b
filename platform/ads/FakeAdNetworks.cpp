/*
 * In-memory ad networks driven by a test. Each overridden call that is journaled records itself
 * before it touches any other state, so a call told to fail leaves its line in the journal and
 * changes nothing else. Interstitials and banners write what happens to them into records shared
 * with the network, which can be read after the ad is gone. Shows run a hook of the test's, and
 * the video network's raises go to a snapshot of its listeners.
 */
#include "platform/ads/FakeAdNetworks.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace platform::ads {

// --- CallJournal

void CallJournal::Record(std::string call) {
    // The guard also releases the mutex when the throw below unwinds, so the journal stays usable
    // after a failing call.
    std::lock_guard lock(mutex);
    // Matches the whole line, arguments included: FailOn("Show") does not make "Show banner" fail.
    const bool fails = failing.contains(call);
    calls.push_back(call);
    if (fails) {
        throw std::runtime_error("ad network call failed: " + call);
    }
}

std::vector<std::string> CallJournal::Calls() const {
    std::lock_guard lock(mutex);
    return calls;
}

int CallJournal::Count(std::string_view call) const {
    std::lock_guard lock(mutex);
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

// Take mark from Size() before the step under test: with mark 2 and five calls held, the last
// three come back. A mark at or past the end, as after a Clear, gives an empty list.
std::vector<std::string> CallJournal::Since(std::size_t mark) const {
    std::lock_guard lock(mutex);
    if (mark >= calls.size()) {
        return {};
    }
    return {calls.begin() + static_cast<std::ptrdiff_t>(mark), calls.end()};
}

std::size_t CallJournal::Size() const {
    std::lock_guard lock(mutex);
    return calls.size();
}

void CallJournal::Clear() {
    std::lock_guard lock(mutex);
    // Calls set to fail stay set; StopFailing clears those.
    calls.clear();
}

void CallJournal::FailOn(std::string call) {
    std::lock_guard lock(mutex);
    failing.insert(std::move(call));
}

void CallJournal::StopFailing() {
    std::lock_guard lock(mutex);
    failing.clear();
}

// --- primary network

FakeInterstitialAd::FakeInterstitialAd(FakePrimaryAdNetwork& network, std::shared_ptr<FakeAdRecord> record)
    : network(network), record(std::move(record)) {}

// The record outlives the ad, so deletion is noted there. The network's pointer is reset only if
// it still points at this ad: after creating A and then B, deleting A leaves B current, while
// deleting B leaves null even if A still exists.
FakeInterstitialAd::~FakeInterstitialAd() {
    record->deleted = true;
    if (network.currentInterstitial == this) {
        network.currentInterstitial = nullptr;
    }
}

void FakeInterstitialAd::LoadAd(const AdRequest& /*request*/) {
    network.journal.Record("Interstitial.LoadAd");
    ++record->loads;
    // A load without fill never unloads: an ad that was already loaded, by the test or by an
    // earlier load, stays so.
    record->loaded = record->loaded || network.fillInterstitials;
}

bool FakeInterstitialAd::IsLoaded() const {
    network.journal.Record("Interstitial.IsLoaded");
    return record->loaded;
}

void FakeInterstitialAd::Show() {
    network.journal.Record("Interstitial.Show");
    ++record->shows;
    // Used up before the hook runs, so a callback raised from it sees the ad as not loaded, and a
    // load it starts is not wiped out afterwards.
    record->loaded = false;
    if (network.onInterstitialShow) {
        network.onInterstitialShow();
    }
}

void FakeInterstitialAd::Destroy() {
    network.journal.Record("Interstitial.Destroy");
    record->destroyed = true;
    record->loaded = false;
}

FakeBannerView::FakeBannerView(FakePrimaryAdNetwork& network, std::shared_ptr<FakeAdRecord> record)
    : network(network), record(std::move(record)) {}

FakeBannerView::~FakeBannerView() {
    // Separate from destroyed, which only Destroy sets; a test can so tell an ad that was deleted
    // without a Destroy call.
    record->deleted = true;
}

void FakeBannerView::LoadAd(const AdRequest& /*request*/) {
    network.journal.Record("Banner.LoadAd");
    ++record->loads;
    // A banner shows itself once it has loaded.
    record->loaded = true;
    // Loading or showing a destroyed banner is still counted but does not bring it back on screen.
    record->visible = !record->destroyed;
}

void FakeBannerView::Hide() {
    network.journal.Record("Banner.Hide");
    record->visible = false;
}

void FakeBannerView::Show() {
    network.journal.Record("Banner.Show");
    ++record->shows;
    record->visible = !record->destroyed;
}

void FakeBannerView::Destroy() {
    network.journal.Record("Banner.Destroy");
    record->destroyed = true;
    record->visible = false;
}

void FakeRewardBasedVideoAd::LoadAd(const AdRequest& /*request*/, const std::string& adUnitId) {
    network.journal.Record("RewardBasedVideo.LoadAd " + adUnitId);
    ++loads;
    lastAdUnitId = adUnitId;
    // Same rule as for interstitials: the fill flag can set loaded but not clear it.
    loaded = loaded || network.fillRewardedVideo;
}

bool FakeRewardBasedVideoAd::IsLoaded() const {
    network.journal.Record("RewardBasedVideo.IsLoaded");
    return loaded;
}

void FakeRewardBasedVideoAd::Show() {
    network.journal.Record("RewardBasedVideo.Show");
    ++shows;
    // Cleared ahead of the hook, so the hook may load the next video and have it remain loaded.
    loaded = false;
    if (network.onRewardedVideoShow) {
        network.onRewardedVideoShow();
    }
}

FakePrimaryAdNetwork::FakePrimaryAdNetwork() = default;

FakePrimaryAdNetwork::~FakePrimaryAdNetwork() = default;

void FakePrimaryAdNetwork::Initialize(std::function<void()> completed) {
    journal.Record("Initialize");
    // Only stored: initialization completes when the test runs the callback from
    // InitializeCallbacks, at a moment and on a thread it picks.
    initializeCallbacks.push_back(std::move(completed));
}

std::unique_ptr<InterstitialAd> FakePrimaryAdNetwork::CreateInterstitial(const std::string& adUnitId) {
    journal.Record("CreateInterstitial " + adUnitId);
    auto record = std::make_shared<FakeAdRecord>();
    record->adUnitId = adUnitId;
    // The network keeps one reference and the ad gets the other, which is why the record is copied
    // here and moved on the next line.
    interstitials.push_back(record);
    auto ad = std::make_unique<FakeInterstitialAd>(*this, std::move(record));
    // A non-owning pointer, as the caller owns the ad; the ad's destructor resets it.
    currentInterstitial = ad.get();
    return ad;
}

std::unique_ptr<BannerView> FakePrimaryAdNetwork::CreateBanner(const std::string& adUnitId, AdSize /*size*/,
                                                               AdPosition position) {
    journal.Record("CreateBanner " + adUnitId + (position == AdPosition::Bottom ? " Bottom" : " Top"));
    auto record = std::make_shared<FakeAdRecord>();
    record->adUnitId = adUnitId;
    banners.push_back(record);
    return std::make_unique<FakeBannerView>(*this, std::move(record));
}

// Counts by deletion, not by Destroy: a destroyed ad whose object still exists is live.
static int Live(const std::vector<std::shared_ptr<FakeAdRecord>>& records) {
    return static_cast<int>(
        std::count_if(records.begin(), records.end(), [](const auto& r) { return !r->deleted; }));
}

int FakePrimaryAdNetwork::LiveInterstitials() const {
    return Live(interstitials);
}

int FakePrimaryAdNetwork::LiveBanners() const {
    return Live(banners);
}

// --- video network

static std::string WithPlacement(std::string call, const std::string& placementId) {
    return call + " " + placementId;
}

void FakeVideoAdNetwork::Initialize(const std::string& id) {
    journal.Record(WithPlacement("Initialize", id));
    initialized = true;
    gameId = id;
}

bool FakeVideoAdNetwork::IsReady() const {
    journal.Record("IsReady");
    // Independent of readyPlacements: making a named placement ready does not make the default one
    // ready, nor the reverse.
    return defaultReady;
}

bool FakeVideoAdNetwork::IsReady(const std::string& placementId) const {
    journal.Record(WithPlacement("IsReady", placementId));
    return readyPlacements.contains(placementId);
}

void FakeVideoAdNetwork::Show() {
    journal.Record("Show");
    // The hook is optional; without one a show is only journaled. Readiness is neither checked nor
    // used up here.
    if (onShow) {
        onShow("");
    }
}

void FakeVideoAdNetwork::Show(const std::string& placementId) {
    journal.Record(WithPlacement("Show", placementId));
    if (onShow) {
        onShow(placementId);
    }
}

void FakeVideoAdNetwork::AddListener(std::shared_ptr<VideoAdListener> listener) {
    // Recorded before listenerMutex is taken, so the two mutexes are not held together, and a
    // failing call leaves the list unchanged.
    journal.Record("AddListener");
    std::lock_guard lock(listenerMutex);
    // Compared by pointer, so adding the same listener twice still gets it one call per raise.
    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end()) {
        listeners.push_back(std::move(listener));
    }
}

void FakeVideoAdNetwork::RemoveListener(const std::shared_ptr<VideoAdListener>& listener) {
    journal.Record("RemoveListener");
    std::lock_guard lock(listenerMutex);
    std::erase(listeners, listener);
}

void FakeVideoAdNetwork::SetBannerPosition(BannerPosition position) {
    journal.Record(position == BannerPosition::TopCenter ? "SetBannerPosition TopCenter"
                                                         : "SetBannerPosition BottomCenter");
    bannerPosition = position;
}

void FakeVideoAdNetwork::ShowBanner(const std::string& placementId) {
    journal.Record(WithPlacement("ShowBanner", placementId));
    bannerVisible = true;
    bannerPlacement = placementId;
}

void FakeVideoAdNetwork::HideBanner() {
    journal.Record("HideBanner");
    // bannerPlacement keeps the last placement shown, so read it together with bannerVisible.
    bannerVisible = false;
}

// Returns a copy so that the raises below call listeners without holding the mutex: a listener may
// add or remove listeners from its callback without deadlock. The copied shared pointers keep each
// listener alive until the raise ends, and one removed midway is still called in that round.
std::vector<std::shared_ptr<VideoAdListener>> FakeVideoAdNetwork::Listeners() const {
    std::lock_guard lock(listenerMutex);
    return listeners;
}

void FakeVideoAdNetwork::RaiseReady(const std::string& placementId) {
    for (const auto& l : Listeners()) {
        l->OnVideoAdReady(placementId);
    }
}

void FakeVideoAdNetwork::RaiseError(const std::string& message) {
    for (const auto& l : Listeners()) {
        l->OnVideoAdError(message);
    }
}

void FakeVideoAdNetwork::RaiseStarted(const std::string& placementId) {
    for (const auto& l : Listeners()) {
        l->OnVideoAdStarted(placementId);
    }
}

void FakeVideoAdNetwork::RaiseFinished(const std::string& placementId, ShowResult result) {
    for (const auto& l : Listeners()) {
        l->OnVideoAdFinished(placementId, result);
    }
}

std::size_t FakeVideoAdNetwork::ListenerCount() const {
    std::lock_guard lock(listenerMutex);
    return listeners.size();
}

} // namespace platform::ads
