// Simulated ad networks on a clock of 60 pumps a second, a presenter that records what it is asked to show
// and closes ads when the test says, and a journal the networks' handlers write to from whichever thread
// raises them.
#pragma once

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Services.h"
#include "platform/ads/AdPresenter.h"
#include "platform/ads/SimulatedAds.h"

namespace adstest {

using namespace platform::ads;

class RecordingPresenter final : public AdPresenter {
public:
    bool ShowFullScreen(const FullScreenAd& ad, std::function<void(bool)> closed) override {
        if (pending) {
            return false;
        }
        shown.push_back(ad);
        pending = std::move(closed);
        return true;
    }
    void ShowBanner(BannerSlot slot, const std::string& label) override { banners[slot] = label; }
    void HideBanner(BannerSlot slot) override { banners.erase(slot); }

    // The player closes the ad on screen, having watched it to the end or not.
    void Close(bool watched) {
        ASSERT_TRUE(pending) << "no ad on screen";
        auto closed = std::exchange(pending, nullptr);
        closed(watched);
    }
    bool Showing() const { return static_cast<bool>(pending); }

    std::vector<FullScreenAd> shown;
    std::map<BannerSlot, std::string> banners;
    std::function<void(bool)> pending;
};

// Lines written from any thread, with the thread each came from.
class Journal {
public:
    void Add(std::string line) {
        std::lock_guard lock(mutex);
        lines.push_back(std::move(line));
        threads.push_back(std::this_thread::get_id());
    }
    // The lines so far, emptying the journal.
    std::vector<std::string> Take() {
        std::lock_guard lock(mutex);
        threads.clear();
        return std::exchange(lines, {});
    }
    std::vector<std::thread::id> Threads() const {
        std::lock_guard lock(mutex);
        return threads;
    }

private:
    mutable std::mutex mutex;
    std::vector<std::string> lines;
    std::vector<std::thread::id> threads;
};

class JournalListener final : public VideoAdListener {
public:
    explicit JournalListener(Journal& journal) : journal(journal) {}
    void OnVideoAdReady(const std::string& id) override { journal.Add("ready " + id); }
    void OnVideoAdError(const std::string& message) override { journal.Add("error " + message); }
    void OnVideoAdStarted(const std::string& id) override { journal.Add("started " + id); }
    void OnVideoAdFinished(const std::string& id, ShowResult result) override {
        static const char* const NAMES[] = {"Failed", "Skipped", "Finished"};
        journal.Add("finished " + id + " " + NAMES[static_cast<int>(result)]);
    }

private:
    Journal& journal;
};

inline void Watch(InterstitialAd& ad, Journal& journal) {
    ad.onAdLoaded.Subscribe([&journal] { journal.Add("loaded"); });
    ad.onAdFailedToLoad.Subscribe([&journal](const std::string& why) { journal.Add("failed " + why); });
    ad.onAdOpening.Subscribe([&journal] { journal.Add("opening"); });
    ad.onAdClosed.Subscribe([&journal] { journal.Add("closed"); });
}

inline void Watch(RewardBasedVideoAd& ad, Journal& journal) {
    ad.onAdLoaded.Subscribe([&journal] { journal.Add("loaded"); });
    ad.onAdFailedToLoad.Subscribe([&journal](const std::string& why) { journal.Add("failed " + why); });
    ad.onAdOpening.Subscribe([&journal] { journal.Add("opening"); });
    ad.onAdStarted.Subscribe([&journal] { journal.Add("started"); });
    ad.onAdRewarded.Subscribe([&journal](const Reward& r) {
        journal.Add("rewarded " + r.type + " " + std::to_string(static_cast<int>(r.amount)));
    });
    ad.onAdClosed.Subscribe([&journal] { journal.Add("closed"); });
}

inline void Watch(BannerView& ad, Journal& journal) {
    ad.onAdLoaded.Subscribe([&journal] { journal.Add("loaded"); });
    ad.onAdFailedToLoad.Subscribe([&journal](const std::string& why) { journal.Add("failed " + why); });
}

class SimulatedAdsTest : public ::testing::Test {
protected:
    // What the networks find as the current presenter: no engine runs here.
    platform::ServicesScope services;

    static constexpr double STEP = 1.0 / 60.0;

    SimulatedAdsTest() { AdPresenter::SetCurrent(&presenter); }
    ~SimulatedAdsTest() override { ads.reset(); }

    // Inline unless told otherwise, with three video placements and the reward of a coin.
    static SimulatedAdSettings Settings(AdFill fill = AdFill::Always) {
        SimulatedAdSettings s;
        s.fill = fill;
        s.threading = CallbackThreading::Inline;
        s.videoPlacements = {"rewarded", "bonus", "banner"};
        s.reward = {"Coins", 1};
        return s;
    }

    SimulatedAds& Make(SimulatedAdSettings settings = Settings()) {
        ads = std::make_unique<SimulatedAds>(std::move(settings));
        listener = std::make_shared<JournalListener>(journal);
        ads->Video().AddListener(listener);
        frame = 0;
        return *ads;
    }

    // Pumps as the application does at the end of each frame.
    void Pump(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            ++frame;
            ads->Pump(static_cast<double>(frame) * STEP);
        }
    }
    // Pumps long enough for every load under way to settle.
    void Settle() { Pump(static_cast<int>(ads->Settings().loadLatency / STEP) + 1); }

    RecordingPresenter presenter;
    Journal journal;
    std::shared_ptr<JournalListener> listener;
    std::unique_ptr<SimulatedAds> ads;
    std::int64_t frame = 0;
};

using Lines = std::vector<std::string>;

} // namespace adstest
