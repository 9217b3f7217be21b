// Loading on the simulated networks: fill, latency, refills.
#include <algorithm>
#include <set>

#include "SimulatedAdsFixture.h"
#include "platform/ads/AdFillDecider.h"

namespace adstest {
namespace {

// Checks how load requests are answered and when the answers show. The first tests question a
// decider directly, with Draws collecting a run of its answers; the fixture tests go through whole
// networks. There Make builds fresh networks, requests are placed, and Settle pumps the clock past
// the latency so that the outcomes reach the journal. Taking the journal also empties it, so a
// check sees just what was raised since the last take.
std::vector<bool> Draws(AdFill fill, double ratio, std::uint64_t seed, int count) {
    AdFillDecider decider(fill, ratio, seed);
    std::vector<bool> draws;
    for (int i = 0; i < count; ++i) {
        draws.push_back(decider.Next(AdNetwork::Primary));
    }
    return draws;
}

TEST(AdFillDeciderTest, AlwaysNeverAndARatioThatRepeatsWithItsSeed) {
    const auto count = [](const std::vector<bool>& v) { return std::count(v.begin(), v.end(), true); };
    // The ratio contradicts the fill in the first two draws, 0 with Always and 1 with Never, so
    // they pass only if the ratio is ignored outside Random.
    EXPECT_EQ(count(Draws(AdFill::Always, 0, 1, 100)), 100);
    EXPECT_EQ(count(Draws(AdFill::Never, 1, 1, 100)), 0);
    EXPECT_EQ(count(Draws(AdFill::Random, 0, 1, 100)), 0);
    EXPECT_EQ(count(Draws(AdFill::Random, 1, 1, 100)), 100);

    const auto first = Draws(AdFill::Random, 0.5, 42, 2000);
    EXPECT_EQ(first, Draws(AdFill::Random, 0.5, 42, 2000));
    EXPECT_NE(first, Draws(AdFill::Random, 0.5, 43, 2000));
    // The margins are wide for a fair draw: 2000 draws at 0.5 have a standard deviation of about
    // 22, and at 0.2 about 18, so 100 and 80 are each over four of them. With fixed seeds the
    // counts do not vary from run to run.
    EXPECT_NEAR(count(first), 1000, 100);
    EXPECT_NEAR(count(Draws(AdFill::Random, 0.2, 7, 2000)), 400, 80);
}

// Each network goes by its own fill; the random one's draws are taken only for its own requests, so the
// other network's requests between them change none of its answers.
TEST(AdFillDeciderTest, EachNetworkHasItsOwnFill) {
    AdFillDecider mixed(AdFills(AdFill::Random, AdFill::Never), 0.5, 42);
    std::vector<bool> primary;
    for (int i = 0; i < 200; ++i) {
        EXPECT_FALSE(mixed.Next(AdNetwork::Video));
        primary.push_back(mixed.Next(AdNetwork::Primary));
    }
    EXPECT_EQ(primary, Draws(AdFill::Random, 0.5, 42, 200));

    // Every decision, of either network, reaches the observer in the order asked; a source answers for both.
    AdFillDecider replayed(AdFills(AdFill::Never, AdFill::Always), 0.5, 1);
    std::vector<bool> seen;
    replayed.SetObserver([&seen](bool filled) { seen.push_back(filled); });
    EXPECT_FALSE(replayed.Next(AdNetwork::Primary));
    EXPECT_TRUE(replayed.Next(AdNetwork::Video));
    // The primary fill here is Never, so the true that follows can only come from the source.
    replayed.SetSource([] { return true; });
    EXPECT_TRUE(replayed.Next(AdNetwork::Primary));
    EXPECT_EQ(seen, (std::vector<bool>{false, true, true}));
}

TEST_F(SimulatedAdsTest, EveryKindOfAdLoadsOrIsRefusedAsTheFillSays) {
    for (AdFill fill : {AdFill::Always, AdFill::Never}) {
        SCOPED_TRACE(fill == AdFill::Always ? "always" : "never");
        const bool filled = fill == AdFill::Always;
        Make(Settings(fill));
        auto interstitial = ads->Primary().CreateInterstitial("unit/i");
        auto banner = ads->Primary().CreateBanner("unit/b", AdSize::Banner, AdPosition::Bottom);
        RewardBasedVideoAd& rewarded = ads->Primary().RewardBasedVideo();
        Watch(*interstitial, journal);
        Watch(*banner, journal);
        Watch(rewarded, journal);
        interstitial->LoadAd({});
        banner->LoadAd({});
        rewarded.LoadAd({}, "unit/r");
        ads->Video().Initialize("1234");
        Settle();

        EXPECT_EQ(interstitial->IsLoaded(), filled);
        EXPECT_EQ(rewarded.IsLoaded(), filled);
        for (const char* id : {"rewarded", "bonus", "banner"}) {
            EXPECT_EQ(ads->Video().IsReady(id), filled) << id;
        }
        EXPECT_EQ(ads->Video().IsReady(), filled);
        // Outcomes come in the order of the requests: the three primary ads first, then the
        // placements. "default" leads those although Settings does not list it, because the video
        // network loads it in addition to the listed ones.
        const Lines expected = filled ? Lines{"loaded",         "loaded",      "loaded",      "ready default",
                                              "ready rewarded", "ready bonus", "ready banner"}
                                      : Lines{"failed No fill",
                                              "failed No fill",
                                              "failed No fill",
                                              "error No fill for placement 'default'",
                                              "error No fill for placement 'rewarded'",
                                              "error No fill for placement 'bonus'",
                                              "error No fill for placement 'banner'"};
        EXPECT_EQ(journal.Take(), expected);
        interstitial.reset();
        banner.reset();
    }
}

TEST_F(SimulatedAdsTest, TheSameSeedFillsTheSameRequestsInTheSameOrder) {
    // Make replaces the networks on each call, so a run starts its random sequence from the seed
    // and owes nothing to the run before. Taking the journal at the end leaves it empty for the
    // next run.
    auto run = [this](std::uint64_t seed) {
        SimulatedAdSettings settings = Settings(AdFill::Random);
        settings.seed = seed;
        settings.videoPlacements = {"a", "b", "c", "d", "e", "f", "g", "h"};
        Make(settings);
        ads->Video().Initialize("1234");
        for (int i = 0; i < 8; ++i) {
            auto interstitial = ads->Primary().CreateInterstitial("unit/i");
            Watch(*interstitial, journal);
            interstitial->LoadAd({});
            // Settling inside the loop matters: the interstitial goes out of scope at the end of
            // the pass, and one destroyed while loading raises nothing.
            Settle();
        }
        return journal.Take();
    };
    const Lines first = run(5);
    EXPECT_EQ(first, run(5));
    EXPECT_NE(first, run(6));
    // Both outcomes occur: the seed decides, not a constant.
    EXPECT_TRUE(std::count(first.begin(), first.end(), "loaded") > 0);
    // These two lines come from the interstitials alone, since placements write "ready" or "error"
    // lines. The eight interstitials must therefore show both outcomes by themselves.
    EXPECT_TRUE(std::count(first.begin(), first.end(), "failed No fill") > 0);
}

TEST_F(SimulatedAdsTest, ALoadSettlesAtTheFirstPumpAtLeastTheLatencyAfterTheRequest) {
    // The request is made during a frame: the latency counts from the pump before it.
    const std::pair<double, int> cases[] = {{0.0, 1}, {0.25, 15}, {0.5, 30}, {1.0, 60}};
    for (const auto& [latency, pumps] : cases) {
        SCOPED_TRACE(latency);
        SimulatedAdSettings settings = Settings();
        settings.loadLatency = latency;
        Make(settings);
        // Moves the clock off zero, so that a latency counted from the start of time would be
        // caught. With 0.25 s, a request made after pump 3 falls due at pump 18, the fifteenth
        // after it.
        Pump(3);
        auto interstitial = ads->Primary().CreateInterstitial("unit/i");
        Watch(*interstitial, journal);
        interstitial->LoadAd({});
        // For the zero latency case this is Pump(0), which does nothing, so the next checks look
        // at the ad straight after LoadAd.
        Pump(pumps - 1);
        EXPECT_FALSE(interstitial->IsLoaded());
        EXPECT_EQ(journal.Take(), Lines{});
        Pump();
        EXPECT_TRUE(interstitial->IsLoaded());
        EXPECT_EQ(journal.Take(), Lines{"loaded"});
    }
}

TEST_F(SimulatedAdsTest, AShownPlacementLoadsAgainAfterTheLatencyWhileTheOthersStayReady) {
    Make();
    ads->Video().Initialize("1234");
    Settle();
    journal.Take();
    ads->Video().Show("bonus");
    // The ad is used up by Show itself, before any pump.
    EXPECT_FALSE(ads->Video().IsReady("bonus"));
    // Closed without a pump in between, so the started and finished events are both still waiting
    // and must come out in that order at the next pump.
    presenter.Close(true);
    Pump(29);
    EXPECT_FALSE(ads->Video().IsReady("bonus"));
    EXPECT_TRUE(ads->Video().IsReady("rewarded"));
    // This is the thirtieth pump since the show, which at 60 a second makes the half second of the
    // default latency.
    Pump();
    EXPECT_TRUE(ads->Video().IsReady("bonus"));
    EXPECT_EQ(journal.Take(), (Lines{"started bonus", "finished bonus Finished", "ready bonus"}));
}

TEST_F(SimulatedAdsTest, InitialisingAgainLoadsOnlyThePlacementsWithoutAnAd) {
    SimulatedAdSettings settings = Settings(AdFill::Random);
    settings.videoPlacements = {"a", "b", "c", "d", "e", "f", "g", "h"};
    Make(settings);
    ads->Video().Initialize("1234");
    Settle();
    std::set<std::string> readyBefore;
    for (const std::string& id : settings.videoPlacements) {
        if (ads->Video().IsReady(id)) {
            readyBefore.insert(id);
        }
    }
    // The test says something only if the seed left some placements filled and some not. With none
    // ready the loops below would have nothing to check, and with all ready there would be nothing
    // to load again.
    ASSERT_FALSE(readyBefore.empty());
    ASSERT_LT(readyBefore.size(), settings.videoPlacements.size());
    journal.Take();

    ads->Video().Initialize("1234");
    Settle();
    for (const std::string& line : journal.Take()) {
        for (const std::string& id : readyBefore) {
            // Refusals name the placement in quotes, as in "No fill for placement 'a'". Searching
            // for the quoted form keeps a one letter id from matching letters elsewhere in the
            // message.
            EXPECT_EQ(line.find("'" + id + "'"), std::string::npos) << line;
            EXPECT_NE(line, "ready " + id);
        }
    }
    for (const std::string& id : readyBefore) {
        EXPECT_TRUE(ads->Video().IsReady(id)) << id;
    }
}

TEST_F(SimulatedAdsTest, NothingIsReadyBeforeInitialiseAndUnknownPlacementsNeverAre) {
    Make();
    // Lets the latency pass without Initialize, to show that time alone loads nothing.
    Settle();
    EXPECT_FALSE(ads->Video().IsInitialized());
    EXPECT_FALSE(ads->Video().IsReady());
    ads->Video().Initialize("1234");
    EXPECT_TRUE(ads->Video().IsInitialized());
    EXPECT_EQ(ads->Video().GameId(), "1234");
    Settle();
    EXPECT_FALSE(ads->Video().IsReady("elsewhere"));
}

TEST(SimulatedAdSettingsTest, ValuesOutOfRangeAreRefused) {
    // Starts from the default settings and changes one field, so a refusal can only be due to that
    // field. The lambdas return nothing and edit the copy in place.
    auto with = [](auto change) {
        SimulatedAdSettings s;
        change(s);
        return s;
    };
    const SimulatedAdSettings bad[] = {
        with([](SimulatedAdSettings& s) { s.fillRatio = 1.5; }),
        with([](SimulatedAdSettings& s) { s.fillRatio = -0.1; }),
        with([](SimulatedAdSettings& s) { s.loadLatency = -1; }),
        with([](SimulatedAdSettings& s) { s.interstitialSeconds = 0; }),
        with([](SimulatedAdSettings& s) { s.rewardedVideoSeconds = -5; }),
    };
    for (const SimulatedAdSettings& s : bad) {
        // The braces are needed: SimulatedAds(s) as a statement would declare a variable named s
        // instead of building networks from the settings.
        EXPECT_THROW(SimulatedAds{s}, std::invalid_argument);
    }
}

} // namespace
} // namespace adstest
