// Where and when the simulated networks raise their callbacks: on their own thread but within the pump, in
// order, inline when asked, and not at all once they are gone.
#include <atomic>
#include <stdexcept>

#include "SimulatedAdsFixture.h"

namespace adstest {
namespace {

// Settles which thread raises the networks' events and what becomes of events at awkward moments:
// when a handler throws, when many threads deliver at once, and when the networks are destroyed
// first. Deliveries and finished loads wait in the networks until Pump, which has them raised on
// the worker thread or, with Inline, on the caller's own. The journal notes the thread with each
// line, so the tests can compare it with CallbackThreadId. OnWorker supplies the settings for the
// threaded cases.
SimulatedAdSettings OnWorker() {
    SimulatedAdSettings s;
    s.threading = CallbackThreading::WorkerThread;
    s.videoPlacements = {"rewarded"};
    s.reward = {"Coins", 1};
    return s;
}

TEST_F(SimulatedAdsTest, CallbacksComeFromAnotherThreadInOrderAndAllWithinThePump) {
    Make(OnWorker());
    // A default thread id stands for no thread at all, which is what the inline test expects here.
    ASSERT_NE(ads->CallbackThreadId(), std::thread::id());
    ASSERT_NE(ads->CallbackThreadId(), std::this_thread::get_id());
    auto interstitial = ads->Primary().CreateInterstitial("unit/i");
    Watch(*interstitial, journal);
    // A handler sees the state its event tells of, and may call the network without a deadlock.
    interstitial->onAdLoaded.Subscribe(
        [&] { journal.Add(interstitial->IsLoaded() ? "is loaded" : "not loaded"); });
    ads->Video().Initialize("1234");
    interstitial->LoadAd({});
    ads->Push().DeliverMessage({"sender", "hello"});
    // Subscribed after the message was delivered and still told of it, because handlers are called
    // at the pump and not on delivery.
    ads->Push().messageReceived.Subscribe([this](const PushMessage& m) { journal.Add("message " + m.from); });
    Pump();
    // A message has no latency and comes with the first pump, while the loads are still under way.
    EXPECT_EQ(journal.Take(), Lines{"message sender"});
    Settle();
    // Read before Take, which clears the thread ids together with the lines.
    const std::vector<std::thread::id> threads = journal.Threads();
    EXPECT_EQ(journal.Take(), (Lines{"ready default", "ready rewarded", "loaded", "is loaded"}));
    ASSERT_EQ(threads.size(), 4u);
    for (std::thread::id id : threads) {
        EXPECT_EQ(id, ads->CallbackThreadId());
    }
}

TEST_F(SimulatedAdsTest, InlineCallbacksComeFromTheThreadThatPumps) {
    Make();
    EXPECT_EQ(ads->CallbackThreadId(), std::thread::id());
    ads->Video().Initialize("1234");
    Settle();
    const std::vector<std::thread::id> threads = journal.Threads();
    // One event for the default placement and one for each of the three that Settings lists.
    ASSERT_EQ(threads.size(), 4u);
    for (std::thread::id id : threads) {
        EXPECT_EQ(id, std::this_thread::get_id());
    }
}

TEST_F(SimulatedAdsTest, GoingAwayWithEventsPendingRaisesNoneOfThem) {
    for (CallbackThreading threading : {CallbackThreading::WorkerThread, CallbackThreading::Inline}) {
        SimulatedAdSettings settings = OnWorker();
        settings.threading = threading;
        Make(settings);
        auto interstitial = ads->Primary().CreateInterstitial("unit/i");
        Watch(*interstitial, journal);
        interstitial->LoadAd({});
        ads->Video().Initialize("1234");
        ads->Push().tokenReceived.Subscribe([this](const std::string&) { journal.Add("token"); });
        ads->Push().DeliverToken("secret");
        // Ten pumps raise the first token, whose line is then discarded, but fall short of the 30
        // a load needs. The loads are thus still pending when the networks go.
        Pump(10);
        journal.Take();
        EXPECT_GT(ads->PendingEvents(), 0u);
        // Delivered with no pump to follow, so a push event is waiting too, next to the loads.
        ads->Push().DeliverToken("secret");
        ads.reset();
        // Released after its networks on purpose: an ad object may outlive them.
        interstitial.reset();
        EXPECT_EQ(journal.Take(), Lines{});
    }
}

TEST_F(SimulatedAdsTest, TokensAndMessagesFromManyThreadsAllArriveEachThreadsInItsOrder) {
    Make(OnWorker());
    // Needs no lock: the handler runs on the one callback thread during a pump, and this thread
    // reads the lists only after the last pump. One list per sender lets the order be checked for
    // each, as the order between senders is left open.
    std::vector<std::vector<int>> received(8);
    std::atomic<int> tokens{0};
    ads->Push().messageReceived.Subscribe([&received](const PushMessage& m) {
        received[static_cast<std::size_t>(std::stoi(m.from))].push_back(std::stoi(m.body));
    });
    ads->Push().tokenReceived.Subscribe([&tokens](const std::string&) { ++tokens; });
    std::vector<std::thread> senders;
    for (int t = 0; t < 8; ++t) {
        senders.emplace_back([this, t] {
            for (int i = 0; i < 200; ++i) {
                ads->Push().DeliverMessage({std::to_string(t), std::to_string(i)});
                if (i % 50 == 0) {
                    ads->Push().DeliverToken("token");
                }
            }
        });
    }
    // The main thread keeps pumping while they send, as the game does.
    std::thread::id main = std::this_thread::get_id();
    for (int i = 0; i < 20; ++i) {
        Pump();
    }
    for (std::thread& s : senders) {
        s.join();
    }
    // The pumps above race with the senders and may miss deliveries. This one runs after the
    // joins, when everything has been handed over, and raises the rest.
    Pump();
    EXPECT_EQ(std::this_thread::get_id(), main);
    // Each sender delivers a token at i = 0, 50, 100 and 150, so eight of them deliver 32.
    EXPECT_EQ(tokens.load(), 8 * 4);
    for (const std::vector<int>& fromOne : received) {
        ASSERT_EQ(fromOne.size(), 200u);
        for (int i = 0; i < 200; ++i) {
            EXPECT_EQ(fromOne[static_cast<std::size_t>(i)], i);
        }
    }
}

TEST_F(SimulatedAdsTest, AHandlerThatThrowsReachesThePumpAfterTheOtherEventsAreRaised) {
    for (CallbackThreading threading : {CallbackThreading::WorkerThread, CallbackThreading::Inline}) {
        SimulatedAdSettings settings = OnWorker();
        settings.threading = threading;
        Make(settings);
        ads->Push().tokenReceived.Subscribe(
            [](const std::string&) { throw std::runtime_error("handler broke"); });
        ads->Push().messageReceived.Subscribe([this](const PushMessage& m) { journal.Add(m.body); });
        // The token goes first so that its handler throws before the message is raised; the line
        // "after" then shows that the pump carried on.
        ads->Push().DeliverToken("t");
        ads->Push().DeliverMessage({"s", "after"});
        // With a worker the exception starts on the other thread and must still come out of Pump
        // on this one.
        EXPECT_THROW(Pump(), std::runtime_error);
        EXPECT_EQ(journal.Take(), Lines{"after"});
        // The thread is still there for the next pump.
        ads->Push().DeliverMessage({"s", "next"});
        Pump();
        EXPECT_EQ(journal.Take(), Lines{"next"});
    }
}

} // namespace
} // namespace adstest
