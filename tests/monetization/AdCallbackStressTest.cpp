// Callbacks raised by many threads at once, as the SDKs raise them, reach the main thread through the relay:
// each exactly once, in the order its network raised them. Meant to run under the thread sanitizer as well.
#include <algorithm>
#include <atomic>
#include <charconv>
#include <functional>
#include <gtest/gtest.h>
#include <latch>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "../ui/UiFixture.h"
#include "monetization/AdRelay.h"
#include "monetization/InitializeAdsScript.h"
#include "platform/ads/FakeAdNetworks.h"

using platform::ads::ShowResult;
using ringfall::AdRelay;
using ringfall::InitializeAdsScript;
using ringfall::LivenessToken;

namespace {

constexpr int THREADS = 8;
constexpr int CALLBACKS_PER_THREAD = 2000;

// Starts one thread per raise function, all at once; the main thread runs frames while they raise, then one
// more frame for what was posted last. `eachFrame` is main-thread work between frames, as the game's own
// reading of the store and the log: a handler run on another thread would race with it.
class Raisers {
public:
    explicit Raisers(std::vector<std::function<void()>> raises)
        : start(static_cast<std::ptrdiff_t>(raises.size())) {
        for (auto& raise : raises) {
            threads.emplace_back([this, raise = std::move(raise)] {
                start.arrive_and_wait();
                raise();
                ++done;
            });
        }
    }
    ~Raisers() {
        for (auto& t : threads) {
            if (t.joinable()) {
                t.join();
            }
        }
    }
    void RunFramesUntilDone(testsupport::FrameSteps& frames, const std::function<void()>& eachFrame = {}) {
        while (done.load() < static_cast<int>(threads.size())) {
            frames.Step();
            if (eachFrame) {
                eachFrame();
            }
        }
        for (auto& t : threads) {
            t.join();
        }
        frames.Step();
    }

private:
    std::latch start;
    std::atomic<int> done{0};
    std::vector<std::thread> threads;
};

// Forwards every finished video of its network, as the game's listener does.
class PostingListener final : public platform::ads::VideoAdListener {
public:
    explicit PostingListener(std::function<void(int)> onMain) : onMain(std::move(onMain)) {}
    void OnVideoAdReady(const std::string&) override {}
    void OnVideoAdError(const std::string&) override {}
    void OnVideoAdStarted(const std::string&) override {}
    void OnVideoAdFinished(const std::string& placementId, ShowResult /*result*/) override {
        const int sequence = std::stoi(placementId);
        relay->Post(owner, [this, sequence] { onMain(sequence); });
    }

private:
    // Made on the main thread; raised on the SDKs' threads, which never look the relay up.
    std::shared_ptr<AdRelay> relay = AdRelay::Shared();
    LivenessToken owner;
    std::function<void(int)> onMain;
};

class AdCallbackStressTest : public uitest::UiTest {
protected:
    AdCallbackStressTest() {
        engine.log.capacity = 100000;
        InitializeAdsScript::instance = nullptr;
        // Any component attaches the relay; the orchestrator does it when it is created.
        AdRelay::Get().Attach(engine);
        mainThread = std::this_thread::get_id();
        platform::ads::PrimaryAdNetwork::SetCurrent(&primary);
        platform::ads::VideoAdNetwork::SetCurrent(&video);
        platform::ads::PushMessaging::SetCurrent(&push);
    }
    ~AdCallbackStressTest() override { engine.Shutdown(); }

    // Records on the main thread which callback of which network arrived.
    void Handled(int network, int sequence) {
        offMainThread += std::this_thread::get_id() != mainThread ? 1 : 0;
        seen[static_cast<std::size_t>(network)].push_back(sequence);
    }

    // The networks the orchestrator uses.
    platform::ads::FakePrimaryAdNetwork primary;
    platform::ads::FakeVideoAdNetwork video;
    platform::ads::FakePushMessaging push;
    std::thread::id mainThread;
    int offMainThread = 0;
    std::vector<std::vector<int>> seen = std::vector<std::vector<int>>(THREADS);
};

std::vector<int> Sequence(int count) {
    std::vector<int> values(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        values[static_cast<std::size_t>(i)] = i;
    }
    return values;
}

TEST_F(AdCallbackStressTest, EveryCallbackOfEveryNetworkIsHandledOnceInOrderOnTheMainThread) {
    // Each thread raises on a network of its own: video networks, primary rewarded videos and push clients in
    // turn, every callback carrying its sequence number.
    std::vector<std::unique_ptr<platform::ads::FakeVideoAdNetwork>> videos;
    std::vector<std::unique_ptr<platform::ads::FakePrimaryAdNetwork>> primaries;
    std::vector<std::unique_ptr<platform::ads::FakePushMessaging>> pushes;
    LivenessToken owner;
    std::vector<std::function<void()>> raises;
    for (int network = 0; network < THREADS; ++network) {
        switch (network % 3) {
        case 0: {
            auto& v = *videos.emplace_back(std::make_unique<platform::ads::FakeVideoAdNetwork>());
            v.AddListener(std::make_shared<PostingListener>([this, network](int s) { Handled(network, s); }));
            raises.push_back([&v] {
                for (int s = 0; s < CALLBACKS_PER_THREAD; ++s) {
                    v.RaiseFinished(std::to_string(s), ShowResult::Finished);
                }
            });
            break;
        }
        case 1: {
            auto& p = *primaries.emplace_back(std::make_unique<platform::ads::FakePrimaryAdNetwork>());
            p.RewardBasedVideo().onAdRewarded.Subscribe(
                [this, network, owner, relay = AdRelay::Shared()](const platform::ads::Reward& r) {
                    const int s = static_cast<int>(r.amount);
                    relay->Post(owner, [this, network, s] { Handled(network, s); });
                });
            raises.push_back([&p] {
                for (int s = 0; s < CALLBACKS_PER_THREAD; ++s) {
                    p.RewardBasedVideo().onAdRewarded.Raise({"Coins", static_cast<double>(s)});
                }
            });
            break;
        }
        default: {
            auto& m = *pushes.emplace_back(std::make_unique<platform::ads::FakePushMessaging>());
            m.messageReceived.Subscribe(
                [this, network, owner, relay = AdRelay::Shared()](const platform::ads::PushMessage& message) {
                    const int s = std::stoi(message.from);
                    relay->Post(owner, [this, network, s] { Handled(network, s); });
                });
            raises.push_back([&m] {
                for (int s = 0; s < CALLBACKS_PER_THREAD; ++s) {
                    m.SendMessage(std::to_string(s), "");
                }
            });
            break;
        }
        }
    }

    Raisers(std::move(raises)).RunFramesUntilDone(frames);

    EXPECT_EQ(offMainThread, 0);
    for (int network = 0; network < THREADS; ++network) {
        SCOPED_TRACE("network " + std::to_string(network));
        EXPECT_EQ(seen[static_cast<std::size_t>(network)], Sequence(CALLBACKS_PER_THREAD));
    }
    EXPECT_TRUE(engine.mainThread.Empty());
}

// The orchestrator's own handlers under the same load: rewards, push messages and finished videos from three
// threads at once, each one handled once and in order; the coins of the finished videos add up exactly.
TEST_F(AdCallbackStressTest, TheOrchestratorHandlesEveryCallbackOnceInOrder) {
    constexpr int COUNT = 1000;
    int balanceSeen = 0;
    std::size_t logSeen = 0;
    Make("Ads").AddComponent<InitializeAdsScript>();
    frames.Run(1);
    ASSERT_EQ(video.ListenerCount(), 1u);

    Raisers({
                [&] {
                    for (int s = 0; s < COUNT; ++s) {
                        primary.RewardBasedVideo().onAdRewarded.Raise({"Stress", static_cast<double>(s)});
                    }
                },
                [&] {
                    for (int s = 0; s < COUNT; ++s) {
                        push.SendMessage("push-" + std::to_string(s), "");
                    }
                },
                [&] {
                    for (int s = 0; s < COUNT; ++s) {
                        video.RaiseFinished("fali5x", ShowResult::Finished);
                    }
                },
            })
        .RunFramesUntilDone(frames, [&] {
            balanceSeen = std::max(balanceSeen, prefs.GetInt("diamonds"));
            logSeen = std::max(logSeen, engine.log.Entries().size());
        });

    std::vector<int> rewards;
    std::vector<int> messages;
    int finished = 0;
    auto number = [](std::string_view text) {
        int value = -1;
        std::from_chars(text.data(), text.data() + text.size(), value);
        return value;
    };
    for (const auto& e : engine.log.Entries()) {
        const std::string_view m = e.message;
        if (m.starts_with("User rewarded with: ")) {
            EXPECT_TRUE(m.ends_with(" Stress")) << m;
            rewards.push_back(number(m.substr(20)));
        } else if (m.starts_with("Received a new message from: push-")) {
            messages.push_back(number(m.substr(34)));
        } else if (m == "The ad did not cool finish due to an erro2") {
            ++finished;
        }
    }
    EXPECT_EQ(rewards, Sequence(COUNT));
    EXPECT_EQ(messages, Sequence(COUNT));
    EXPECT_EQ(finished, COUNT);
    EXPECT_EQ(prefs.GetInt("diamonds"), 100 * COUNT);
    EXPECT_LE(balanceSeen, 100 * COUNT);
    EXPECT_LE(logSeen, engine.log.Entries().size());
    EXPECT_EQ(engine.log.Count(engine::LogLevel::Exception), 0u);
}

} // namespace
