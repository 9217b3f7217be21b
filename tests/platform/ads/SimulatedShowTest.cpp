// Showing ads on the simulated networks through the presenter, and what each network reports.
#include "SimulatedAdsFixture.h"

namespace adstest {
namespace {

// Follows ads from a finished load through Show, the recording presenter and Close, where the test
// stands in for the player. Show and Close act on the presenter at once, but what the networks
// report waits for the next pump, so the tests pump before they read the journal. The presenter
// holds one full screen ad at a time and refuses another until Close. Banners take a separate
// path, going straight to the presenter's map of slots without any event.
TEST_F(SimulatedAdsTest, AnInterstitialOpensThenClosesAndIsUsedUp) {
    Make();
    auto interstitial = ads->Primary().CreateInterstitial("unit/i");
    Watch(*interstitial, journal);
    interstitial->LoadAd({});
    Settle();
    journal.Take();

    interstitial->Show();
    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_EQ(presenter.shown[0].network, "Primary ad network");
    EXPECT_EQ(presenter.shown[0].kind, FullScreenKind::Interstitial);
    EXPECT_EQ(presenter.shown[0].seconds, 3);
    // Used up as soon as the presenter takes it, before the opening event has been raised.
    EXPECT_FALSE(interstitial->IsLoaded());
    EXPECT_EQ(journal.Take(), Lines{}); // raised at the pump, not inside Show
    Pump();
    EXPECT_EQ(journal.Take(), Lines{"opening"});
    presenter.Close(false);
    Pump();
    EXPECT_EQ(journal.Take(), Lines{"closed"});

    // The ad was not loaded again, so this second Show must not reach the presenter: the count of
    // shown ads stays at 1 and no event follows.
    interstitial->Show();
    Pump();
    EXPECT_EQ(presenter.shown.size(), 1u);
    EXPECT_EQ(journal.Take(), Lines{});
}

TEST_F(SimulatedAdsTest, ARewardedVideoRewardsOnlyWhenWatchedToTheEnd) {
    // The reward comes between the start and the closing, and "Coins 1" is the reward that
    // Settings configures. An early close leaves out that one line and changes nothing else.
    const std::pair<bool, Lines> cases[] = {
        {true, {"opening", "started", "rewarded Coins 1", "closed"}},
        {false, {"opening", "started", "closed"}},
    };
    for (const auto& [watched, expected] : cases) {
        SCOPED_TRACE(watched);
        Make();
        RewardBasedVideoAd& video = ads->Primary().RewardBasedVideo();
        Watch(video, journal);
        video.LoadAd({}, "unit/r");
        Settle();
        journal.Take();
        video.Show();
        ASSERT_TRUE(presenter.Showing());
        // The presenter is shared by both passes and keeps its list, so the latest ad is at the
        // back, not at index 0.
        EXPECT_EQ(presenter.shown.back().kind, FullScreenKind::RewardedVideo);
        EXPECT_EQ(presenter.shown.back().seconds, 5);
        Pump();
        presenter.Close(watched);
        Pump();
        EXPECT_EQ(journal.Take(), expected);
        // Shown once, it is not loaded again until asked.
        Settle();
        EXPECT_FALSE(video.IsLoaded());
    }
}

TEST_F(SimulatedAdsTest, AVideoPlacementFinishesSkippedOrFailedAsItWasShown) {
    // A case carries the steps to run, not their result: show is called after the networks are
    // built and settled. The lambdas capture the fixture and look up ads when called, so they
    // reach the networks made for their own case.
    struct Case {
        const char* name;
        std::function<void()> show;
        Lines expected;
    };
    // A show that cannot happen is still answered, with a Failed finish and no started line before
    // it. This holds for an unknown placement, one without an ad, a missing presenter and a busy
    // one.
    const Case cases[] = {
        {"watched",
         [this] {
             ads->Video().Show("rewarded");
             Pump();
             presenter.Close(true);
         },
         {"started rewarded", "finished rewarded Finished"}},
        {"closed early",
         [this] {
             ads->Video().Show("rewarded");
             Pump();
             presenter.Close(false);
         },
         {"started rewarded", "finished rewarded Skipped"}},
        {"default placement",
         [this] {
             ads->Video().Show();
             Pump();
             presenter.Close(true);
         },
         {"started default", "finished default Finished"}},
        {"unknown placement", [this] { ads->Video().Show("elsewhere"); }, {"finished elsewhere Failed"}},
        {"not ready yet",
         [this] {
             ads->Video().Show("rewarded");
             Pump();
             presenter.Close(true);
             Pump();
             // Only two pumps after the first show, far short of the 30 the refill takes, so the
             // placement has no ad to show.
             ads->Video().Show("rewarded");
         },
         {"started rewarded", "finished rewarded Finished", "finished rewarded Failed"}},
        {"no presenter",
         [this] {
             AdPresenter::SetCurrent(nullptr);
             ads->Video().Show("rewarded");
             // Put back at once because the fixture sets the presenter just once, in its
             // constructor, and the cases that follow need it.
             AdPresenter::SetCurrent(&presenter);
         },
         {"finished rewarded Failed"}},
        {"presenter busy",
         [this] {
             ads->Video().Show("rewarded");
             // The presenter still holds the rewarded ad and returns false for this one. The
             // failure is raised in the order of the calls, between the start and the finish of
             // the ad on screen.
             ads->Video().Show("bonus");
             Pump();
             presenter.Close(true);
         },
         {"started rewarded", "finished bonus Failed", "finished rewarded Finished"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        presenter.shown.clear();
        Make();
        ads->Video().Initialize("1234");
        Settle();
        journal.Take();
        c.show();
        // Raises what the case left waiting, such as the finish after its last Close. Cases that
        // never pump themselves get all their lines from this one.
        Pump();
        EXPECT_EQ(journal.Take(), c.expected);
        // A case that left an ad on screen would make the presenter refuse the shows of the next
        // case.
        EXPECT_FALSE(presenter.Showing());
    }
    // The default placement is the network's interstitial; the others are rewarded videos.
    Make();
    ads->Video().Initialize("1234");
    Settle();
    ads->Video().Show();
    // Must come before the next Show, which the presenter would otherwise refuse.
    presenter.Close(true);
    ads->Video().Show("bonus");
    EXPECT_EQ(presenter.shown.back().network, "Video ad network");
    EXPECT_EQ(presenter.shown.back().kind, FullScreenKind::RewardedVideo);
    EXPECT_EQ(presenter.shown.back().seconds, 5);
    // The second to last ad is the default placement's, shown just before "bonus".
    EXPECT_EQ(presenter.shown[presenter.shown.size() - 2].kind, FullScreenKind::Interstitial);
    presenter.Close(false);
}

TEST_F(SimulatedAdsTest, PrimaryAdsWithoutAPresenterStayLoadedAndRaiseNothing) {
    Make();
    auto interstitial = ads->Primary().CreateInterstitial("unit/i");
    RewardBasedVideoAd& video = ads->Primary().RewardBasedVideo();
    Watch(*interstitial, journal);
    Watch(video, journal);
    interstitial->LoadAd({});
    video.LoadAd({}, "unit/r");
    Settle();
    journal.Take();
    // Taken away only after both ads have loaded, so the missing presenter is the one thing that
    // keeps them from showing.
    AdPresenter::SetCurrent(nullptr);
    interstitial->Show();
    video.Show();
    Pump();
    EXPECT_EQ(journal.Take(), Lines{});
    // The primary network keeps the ad for a later Show and stays silent, where the video network
    // answers the same situation with a Failed finish.
    EXPECT_TRUE(interstitial->IsLoaded());
    EXPECT_TRUE(video.IsLoaded());
}

// The game asks for the next interstitial at once after a show, which destroys the one on screen: as a real
// network does, that one still reports its opening and its closing. One destroyed while loading raises
// nothing.
TEST_F(SimulatedAdsTest, AnInterstitialDestroyedOnScreenStillReportsItsOpeningAndClosing) {
    Make();
    auto loading = ads->Primary().CreateInterstitial("unit/i");
    Watch(*loading, journal);
    loading->LoadAd({});
    loading->Destroy();
    auto showing = ads->Primary().CreateInterstitial("unit/i");
    Watch(*showing, journal);
    showing->LoadAd({});
    Settle();
    // Two loads were requested, but the destroyed one drops out, which leaves a single line.
    EXPECT_EQ(journal.Take(), Lines{"loaded"});
    showing->Show();
    showing->Destroy();
    // From here the waiting events must reach handlers whose ad object is gone. That works for the
    // handlers of Watch because they capture the journal alone and not the ad.
    showing.reset();
    loading.reset();
    Pump();
    EXPECT_EQ(journal.Take(), Lines{"opening"});
    presenter.Close(true);
    Pump();
    EXPECT_EQ(journal.Take(), Lines{"closed"});
    // A further full latency shows that neither ad raises anything late.
    Settle();
    EXPECT_EQ(journal.Take(), Lines{});
}

// Once the networks are gone, nothing is reported, also not for an ad that is still on screen.
TEST_F(SimulatedAdsTest, AnInterstitialOnScreenReportsNothingOnceTheNetworksAreGone) {
    Make();
    auto interstitial = ads->Primary().CreateInterstitial("unit/i");
    Watch(*interstitial, journal);
    interstitial->LoadAd({});
    Settle();
    interstitial->Show();
    interstitial.reset();
    // The order is the point: the networks go while the presenter still holds the callback for
    // closing, and Close then runs that callback with no networks left behind it.
    ads.reset();
    presenter.Close(true);
    // "loaded" was raised during Settle. The opening was still waiting for a pump when the
    // networks went, so it is lost along with the closing.
    EXPECT_EQ(journal.Take(), Lines{"loaded"});
}

TEST_F(SimulatedAdsTest, ThePrimaryBannerShowsAtItsPositionOnceLoadedAndHidesWhenTold) {
    Make();
    auto banner = ads->Primary().CreateBanner("unit/b", AdSize::Banner, AdPosition::Bottom);
    banner->LoadAd({});
    // 29 pumps make 0.483 s, just short of the half second latency; the next one reaches it.
    Pump(29);
    EXPECT_TRUE(presenter.banners.empty());
    Pump();
    EXPECT_EQ(presenter.banners, (std::map<BannerSlot, std::string>{{BannerSlot::Bottom, "Ad banner"}}));
    banner->Hide();
    EXPECT_TRUE(presenter.banners.empty());
    banner->Show();
    EXPECT_EQ(presenter.banners.count(BannerSlot::Bottom), 1u);
    // Releasing the banner object also takes it off the screen, with no Hide and no pump.
    banner.reset();
    EXPECT_TRUE(presenter.banners.empty());

    // One hidden before it has loaded stays hidden.
    auto top = ads->Primary().CreateBanner("unit/b", AdSize::Banner, AdPosition::Top);
    top->LoadAd({});
    top->Hide();
    Settle();
    EXPECT_TRUE(presenter.banners.empty());
    // Hiding did not cancel the load: the banner appears at once, without another request or pump.
    top->Show();
    EXPECT_EQ(presenter.banners.count(BannerSlot::Top), 1u);
}

TEST_F(SimulatedAdsTest, TheVideoBannerShowsForAReadyPlacementAtItsPositionAndHides) {
    Make();
    ads->Video().ShowBanner("banner");
    EXPECT_TRUE(presenter.banners.empty()); // nothing is ready before Initialize
    ads->Video().Initialize("1234");
    Settle();
    ads->Video().ShowBanner("banner");
    // No position has been set yet, so Top is the default.
    EXPECT_EQ(presenter.banners, (std::map<BannerSlot, std::string>{{BannerSlot::Top, "Ad banner"}}));
    ads->Video().HideBanner();
    EXPECT_TRUE(presenter.banners.empty());
    ads->Video().ShowBanner("banner");
    // Moves a banner that is already on screen. The presenter keeps one label per slot, so the old
    // slot has to be cleared or the banner would appear in both, which is why the two checks below
    // look at each slot.
    ads->Video().SetBannerPosition(BannerPosition::BottomCenter);
    EXPECT_EQ(presenter.banners.count(BannerSlot::Bottom), 1u);
    EXPECT_EQ(presenter.banners.count(BannerSlot::Top), 0u);
    ads->Video().HideBanner();
    EXPECT_TRUE(presenter.banners.empty());
    // Showing the banner does not use its placement up.
    EXPECT_TRUE(ads->Video().IsReady("banner"));
}

} // namespace
} // namespace adstest
