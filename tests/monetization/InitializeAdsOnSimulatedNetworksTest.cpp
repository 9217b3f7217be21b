// The orchestrator over the simulated networks the program runs with, pumped after every frame as the program
// pumps them: what the networks raise, from their own thread or inline, reaches it as it would in play.
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../platform/ads/SimulatedAdsFixture.h"
#include "../ui/UiFixture.h"
#include "monetization/InitializeAdsScript.h"
#include "platform/ads/AdPresenter.h"
#include "platform/ads/SimulatedAds.h"

using engine::LogLevel;
using platform::ads::AdFill;
using platform::ads::AdFills;
using platform::ads::AdPresenter;
using platform::ads::CallbackThreading;
using platform::ads::FullScreenKind;
using ringfall::InitializeAdsScript;

namespace {

constexpr const char* OPENED = "HandleAdOpened event received";

// The simulated primary network, counting the interstitials asked of it.
class CountingPrimary final : public platform::ads::PrimaryAdNetwork {
public:
    explicit CountingPrimary(platform::ads::PrimaryAdNetwork& inner) : inner(inner) {}
    void Initialize(std::function<void()> completed) override { inner.Initialize(std::move(completed)); }
    std::unique_ptr<platform::ads::InterstitialAd> CreateInterstitial(const std::string& unit) override {
        ++interstitials;
        return inner.CreateInterstitial(unit);
    }
    std::unique_ptr<platform::ads::BannerView> CreateBanner(const std::string& unit,
                                                            platform::ads::AdSize size,
                                                            platform::ads::AdPosition position) override {
        return inner.CreateBanner(unit, size, position);
    }
    platform::ads::RewardBasedVideoAd& RewardBasedVideo() override { return inner.RewardBasedVideo(); }

    int interstitials = 0;

private:
    platform::ads::PrimaryAdNetwork& inner;
};

struct Networks {
    const char* name;
    AdFills fill;
    CallbackThreading threading;
};

class InitializeAdsOnSimulatedNetworksTest : public uitest::UiTest {
protected:
    InitializeAdsOnSimulatedNetworksTest() {
        InitializeAdsScript::instance = nullptr;
        AdPresenter::SetCurrent(&screen);
        overlay = &Make("LoadOverlay", nullptr, false);
        engine.frameFinished +=
            engine::Delegate<void()>::Bind(this, &InitializeAdsOnSimulatedNetworksTest::Pump);
    }
    ~InitializeAdsOnSimulatedNetworksTest() override {
        // The orchestrator lets go of its ads while the networks are still there.
        engine.Shutdown();
    }

    // Networks of this fill and threading, and an orchestrator started on them whose first loads have
    // settled.
    InitializeAdsScript& Started(const Networks& networks) {
        platform::ads::SimulatedAdSettings settings;
        settings.fill = networks.fill;
        settings.threading = networks.threading;
        ads = std::make_unique<platform::ads::SimulatedAds>(settings);
        primary = std::make_unique<CountingPrimary>(ads->Primary());
        platform::ads::PrimaryAdNetwork::SetCurrent(primary.get());
        platform::ads::VideoAdNetwork::SetCurrent(&ads->Video());
        platform::ads::PushMessaging::SetCurrent(&ads->Push());
        prefs.DeleteAll(); // a first start: the networks are initialised
        auto& orchestrator = Make("Ads").AddComponent<InitializeAdsScript>();
        orchestrator.Load = overlay;
        frames.Run(60);
        return orchestrator;
    }
    void Pump() {
        if (ads != nullptr) {
            ads->Pump(engine.time.realTime);
        }
    }

    std::size_t Count(const std::string& message) const {
        std::size_t n = 0;
        for (const auto& e : engine.log.Entries()) {
            n += e.level == LogLevel::Info && e.message == message ? 1 : 0;
        }
        return n;
    }

    adstest::RecordingPresenter screen;
    engine::SceneObject* overlay = nullptr;
    std::unique_ptr<platform::ads::SimulatedAds> ads;
    std::unique_ptr<CountingPrimary> primary;
};

const Networks BOTH_FILL[] = {{"on the networks' thread", AdFill::Always, CallbackThreading::WorkerThread},
                              {"inline", AdFill::Always, CallbackThreading::Inline}};

// The interstitial is asked for again right after the show, which releases the ad on screen; its opening
// still reaches the orchestrator, which asks for the next one once more.
TEST_F(InitializeAdsOnSimulatedNetworksTest, AShownInterstitialIsRequestedAgainAfterTheShowAndOnItsOpening) {
    for (const Networks& networks : BOTH_FILL) {
        SCOPED_TRACE(networks.name);
        screen.shown.clear();
        InitializeAdsScript& orchestrator = Started(networks);
        ASSERT_EQ(primary->interstitials, 1);
        overlay->SetActive(false);

        orchestrator.onsuccessnext();
        ASSERT_EQ(screen.shown.size(), 1u);
        EXPECT_EQ(screen.shown[0].network, "Primary ad network");
        EXPECT_EQ(screen.shown[0].kind, FullScreenKind::Interstitial);
        EXPECT_TRUE(overlay->ActiveSelf());
        EXPECT_EQ(primary->interstitials, 2);
        EXPECT_EQ(Count(OPENED), 0u);

        frames.Run(2); // raised at the end of the first frame, handled at the start of the second
        EXPECT_EQ(Count(OPENED), 1u);
        EXPECT_TRUE(LogHas(LogLevel::Info, OPENED, "Ads"));
        EXPECT_EQ(primary->interstitials, 3);

        // Its closing is reported too and asks for nothing more; the newest interstitial loads.
        screen.Close(true);
        frames.Run(60);
        EXPECT_EQ(Count(OPENED), 1u);
        EXPECT_EQ(primary->interstitials, 3);
        screen.shown.clear();
        orchestrator.onsuccessnext();
        EXPECT_EQ(screen.shown.size(), 1u);
        screen.Close(true);

        engine.Destroy(orchestrator.Object());
        frames.Run(2);
        engine.log.Clear();
    }
}

// An orchestrator destroyed while its interstitial is on screen hears nothing of it: what the network reports
// afterwards is dropped on the main thread.
TEST_F(InitializeAdsOnSimulatedNetworksTest, AnOpeningAfterTheOrchestratorIsGoneReachesNobody) {
    InitializeAdsScript& orchestrator = Started(BOTH_FILL[0]);
    orchestrator.onsuccessnext();
    ASSERT_EQ(screen.shown.size(), 1u);
    engine.Destroy(orchestrator.Object());
    frames.Run(3);
    screen.Close(true);
    frames.Run(3);
    EXPECT_EQ(Count(OPENED), 0u);
    EXPECT_EQ(primary->interstitials, 2);
    EXPECT_EQ(InitializeAdsScript::instance, nullptr);
}

// With the primary network empty, the interstitial comes from the video network's default placement, and
// there is no primary opening to handle.
TEST_F(InitializeAdsOnSimulatedNetworksTest, WithThePrimaryNetworkEmptyTheVideoNetworkShowsTheInterstitial) {
    InitializeAdsScript& orchestrator =
        Started({"primary never", AdFills(AdFill::Never, AdFill::Always), CallbackThreading::WorkerThread});
    orchestrator.onsuccessnext();
    ASSERT_EQ(screen.shown.size(), 1u);
    EXPECT_EQ(screen.shown[0].network, "Video ad network");
    EXPECT_EQ(screen.shown[0].kind, FullScreenKind::Interstitial);
    EXPECT_TRUE(overlay->ActiveSelf());
    frames.Run(2);
    screen.Close(true);
    frames.Run(2);
    EXPECT_EQ(Count(OPENED), 0u);
    EXPECT_EQ(primary->interstitials, 1);
}

} // namespace
