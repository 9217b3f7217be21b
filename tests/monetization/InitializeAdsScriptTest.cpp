/*
 * Drives the ad orchestrator against fake networks whose journals record the calls made on them,
 * and checks what it asks of them and what it does with their results. A test starts an
 * orchestrator, sets what the fakes have ready, calls an operation and raises the network's
 * answer, mostly from another thread. That answer is handled in a later frame, so a test has to
 * run one before it looks at coins, log lines or markers. Preferences carry state from one
 * orchestrator to the next, which is how reloads and pauses are played through. Later tests make
 * network calls and preference writes fail.
 */
#include "monetization/InitializeAdsScript.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "../ui/UiFixture.h"
#include "FakeAds.h"
#include "engine/ui/Text.h"
#include "platform/ads/FakeAdNetworks.h"

using engine::LogLevel;
using engine::Text;
using platform::ads::ShowResult;
using ringfall::InitializeAdsScript;
using Calls = std::vector<std::string>;

namespace {

// Preference keys that a pause and a handled video result set back to 0. SetMarkers and Markers go
// through them in this order, so a vector of four values lines up with it.
constexpr const char* MARKERS[] = {"ismmvideo", "isfivexvideo", "isrevivevideo", "isfivexvideofail"};

// Runs a step of the test inside a frame, after the main-thread queue has been drained.
class DuringUpdate final : public engine::Component {
public:
    // Runs once, in the next update after it is set. Whatever it captures by reference has to live
    // until that frame.
    std::function<void()> step;

protected:
    void OnUpdate() override {
        if (step) {
            // The member is emptied before the call, so the step cannot run a second time in a
            // later frame, and a step may set a new one without it being wiped.
            std::exchange(step, nullptr)();
        }
    }
};

// Stands in for a store whose writes of one key fail.
class FailingStore final : public platform::PreferenceStore {
public:
    // Holds the wrapped store by reference, so that store must outlive this one. Everything but
    // SetInt of the one key is passed on unchanged.
    explicit FailingStore(platform::PreferenceStore& inner, std::string key)
        : inner(inner), key(std::move(key)) {}

    int GetInt(std::string_view k, int d) const override { return inner.GetInt(k, d); }
    float GetFloat(std::string_view k, float d) const override { return inner.GetFloat(k, d); }
    std::string GetString(std::string_view k, std::string_view d) const override {
        return inner.GetString(k, d);
    }
    // Throws before the inner store is touched, so the old value stays and can still be read.
    void SetInt(std::string_view k, int v) override {
        if (k == key) {
            throw std::runtime_error("the store refuses " + key);
        }
        inner.SetInt(k, v);
    }
    void SetFloat(std::string_view k, float v) override { inner.SetFloat(k, v); }
    void SetString(std::string_view k, std::string_view v) override { inner.SetString(k, v); }
    bool HasKey(std::string_view k) const override { return inner.HasKey(k); }
    void DeleteKey(std::string_view k) override { inner.DeleteKey(k); }
    void DeleteAll() override { inner.DeleteAll(); }
    void Save() override { inner.Save(); }
    bool Dirty() const override { return inner.Dirty(); }
    void Flush() override { inner.Flush(); }

private:
    platform::PreferenceStore& inner;
    std::string key;
};

// An engine on a fixed clock of 1/64 s (so that half a second is exactly 32 frames), an in-memory store, the
// fake networks and push client, a hidden loading overlay and the "Daimonds" balance text.
class InitializeAdsScriptTest : public uitest::UiTest, protected monetizationtest::FakeAds {
protected:
    // The static instance outlives a test, so it is cleared before an orchestrator is made. 1/64
    // is a power of two and adds up without rounding, which the frame counts of the polling test
    // depend on.
    InitializeAdsScriptTest() : UiTest(1.0 / 64.0) {
        InitializeAdsScript::instance = nullptr;
        overlay = &Make("LoadOverlay", nullptr, false);
        balance = &MakeWidget<Text>("Daimonds", nullptr);
    }
    // Runs before the base classes are taken down. FakeAds is the second base and so goes first,
    // which is why the engine must already have let go of the networks here.
    ~InitializeAdsScriptTest() override { engine.Shutdown(); }

    // An orchestrator that has run its start.
    InitializeAdsScript& Started(const std::string& name = "Ads") {
        // The ids and the overlay are filled in after the component is added but before the frame
        // that runs its start, because the start already passes the ids to the networks.
        auto& ads = Make(name).AddComponent<InitializeAdsScript>();
        ads.gameId = "3412085";
        ads.interstitialAdUnitId = "unit/interstitial";
        ads.bannerAdUnitId = "unit/banner";
        ads.rewardedVideoAdUnitId = "unit/rewarded";
        ads.Load = overlay;
        frames.Run(1);
        return ads;
    }
    // Runs a frame so that the destruction has gone through before the test continues. The
    // reference must not be used afterwards.
    void DestroyNow(InitializeAdsScript& ads) {
        engine.Destroy(ads.Object());
        frames.Run(1);
    }

    // As the SDKs do: from a thread of their own. The result reaches the game in the next frame.
    static void OnOtherThread(const std::function<void()>& raise) { std::thread(raise).join(); }
    // Raises a reward on the primary network's rewarded video and runs the frame that handles it.
    // Whether coins follow depends on the type and on the flags left by the last shown video.
    void Reward(const std::string& type, double amount) {
        OnOtherThread([&] {
            primary.FakeRewardedVideo().onAdRewarded.Raise(platform::ads::Reward{type, amount});
        });
        frames.Run(1);
    }
    // Reports a video network result without any Show before it, then runs the frame that handles
    // it.
    void Finish(const std::string& placement, ShowResult result) {
        OnOtherThread([&] { video.RaiseFinished(placement, result); });
        frames.Run(1);
    }

    // Reads the fixture's own store and not the current one, so the balance can be checked while a
    // failing store is in place.
    int Coins() const { return prefs.GetInt("diamonds"); }
    void SetMarkers(int value) {
        for (const char* key : MARKERS) {
            prefs.SetInt(key, value);
        }
    }
    // A missing key reads as -1, so a marker that was reset to 0 can be told from one that was
    // never written.
    std::vector<int> Markers() const {
        std::vector<int> values;
        for (const char* key : MARKERS) {
            values.push_back(prefs.GetInt(key, -1));
        }
        return values;
    }
    // The info lines written since the log held `mark` entries, each with the context it was written with.
    std::vector<std::string> InfoSince(std::size_t mark) const {
        // The mark is an index into the log, so it holds only as long as the log is not cleared. A
        // line written without a context ends in a bare "@".
        std::vector<std::string> lines;
        const auto& entries = engine.log.Entries();
        for (std::size_t i = mark; i < entries.size(); ++i) {
            if (entries[i].level == LogLevel::Info) {
                lines.push_back(entries[i].message + " @" + entries[i].context);
            }
        }
        return lines;
    }
    std::size_t Count(LogLevel level, const std::string& message) const {
        std::size_t n = 0;
        for (const auto& e : engine.log.Entries()) {
            n += e.level == level && e.message == message ? 1 : 0;
        }
        return n;
    }

    engine::SceneObject* overlay = nullptr;
    Text* balance = nullptr;
};

// The primary network's whole journal after a first start. It is compared as a whole, so an extra
// call or a changed order fails the test: initialisation first, then interstitial, banner and
// rewarded video.
const Calls PRIMARY_START = {"Initialize",          "CreateInterstitial unit/interstitial",
                             "Interstitial.LoadAd", "CreateBanner unit/banner Bottom",
                             "Banner.LoadAd",       "RewardBasedVideo.LoadAd unit/rewarded"};

// The preference "adsini" decides whether a start initialises the networks. A start that does so
// writes 1 to it and a pause event writes 0, while the ad requests are made on both kinds of
// start.
TEST_F(InitializeAdsScriptTest, NetworksAreInitialisedAtTheFirstStartAndAgainAfterEveryPause) {
    InitializeAdsScript& first = Started();
    EXPECT_EQ(InitializeAdsScript::instance, &first);
    // This line is written by a start that initialises, so counting it below tells how many starts
    // took that path.
    EXPECT_TRUE(LogHas(LogLevel::Error, "Checkingads0", "Ads"));
    EXPECT_EQ(video.journal.Calls(),
              (Calls{"Initialize 3412085", "AddListener", "SetBannerPosition TopCenter"}));
    EXPECT_EQ(primary.journal.Calls(), PRIMARY_START);
    EXPECT_EQ(prefs.GetInt("adsini"), 1);
    EXPECT_EQ(prefs.GetInt("newcrossads"), 1);
    EXPECT_EQ(engine.settings.vSyncCount, 0);
    EXPECT_EQ(engine.settings.targetFrameRate, 60);
    EXPECT_FALSE(engine.settings.multiTouchEnabled);
    EXPECT_EQ(video.ListenerCount(), 1u);
    EXPECT_EQ(push.tokenReceived.Count(), 1u);
    EXPECT_EQ(push.messageReceived.Count(), 1u);
    EXPECT_EQ(primary.FakeRewardedVideo().onAdRewarded.Count(), 1u);
    EXPECT_EQ(primary.CurrentInterstitial()->onAdOpening.Count(), 1u);
    EXPECT_FALSE(overlay->ActiveSelf());

    // A scene reload while "adsini" is 1: the ads are requested, the networks are left alone.
    prefs.SetInt("newcrossads", 2);
    // Initialising writes 60 to the frame rate and 1 to "newcrossads". With the settings back at
    // their defaults and the key at 2, finding -1 and 2 after the second start shows that neither
    // was written again.
    engine.settings = {};
    DestroyNow(first);
    InitializeAdsScript& second = Started("Ads2");
    EXPECT_EQ(InitializeAdsScript::instance, &second);
    EXPECT_EQ(Count(LogLevel::Error, "Checkingads0"), 1u);
    EXPECT_EQ(primary.journal.Count("Initialize"), 1);
    EXPECT_EQ(video.journal.Count("Initialize 3412085"), 1);
    EXPECT_EQ(primary.journal.Count("CreateInterstitial unit/interstitial"), 2);
    EXPECT_EQ(primary.journal.Count("CreateBanner unit/banner Bottom"), 2);
    EXPECT_EQ(primary.journal.Count("RewardBasedVideo.LoadAd unit/rewarded"), 2);
    EXPECT_EQ(prefs.GetInt("newcrossads"), 2);
    EXPECT_EQ(engine.settings.targetFrameRate, -1);

    // Going to the background and coming back each clear the flag and the markers.
    for (bool paused : {true, false}) {
        // Set again for each of the two events, since otherwise the zeros left by going to the
        // background would hide a return that clears nothing.
        SetMarkers(1);
        prefs.SetInt("adsini", 1);
        engine.SetApplicationPaused(paused);
        EXPECT_EQ(prefs.GetInt("adsini", -1), 0);
        EXPECT_EQ(Markers(), (std::vector<int>{0, 0, 0, 0}));
    }

    DestroyNow(second);
    Started("Ads3");
    EXPECT_EQ(Count(LogLevel::Error, "Checkingads0"), 2u);
    EXPECT_EQ(primary.journal.Count("Initialize"), 2);
    EXPECT_EQ(video.journal.Count("Initialize 3412085"), 2);
    EXPECT_EQ(prefs.GetInt("adsini"), 1);
    EXPECT_EQ(prefs.GetInt("newcrossads"), 1);
    EXPECT_EQ(engine.settings.targetFrameRate, 60);
    EXPECT_EQ(engine.settings.vSyncCount, 0);
    // Registered once for the process: a second initialisation adds nothing that would double a result.
    EXPECT_EQ(video.ListenerCount(), 1u);
    EXPECT_EQ(push.tokenReceived.Count(), 1u);
    EXPECT_EQ(push.messageReceived.Count(), 1u);
}

// Three operations times three fills gives nine rounds through the same orchestrator. The overlay
// is expected exactly when one of the networks had something to show.
TEST_F(InitializeAdsScriptTest, InterstitialOperationsShowThePrimaryAdElseTheDefaultPlacementElseNothing) {
    InitializeAdsScript& ads = Started();
    const std::pair<const char*, void (InitializeAdsScript::*)()> operations[] = {
        {"onshopcross", &InitializeAdsScript::onshopcross},
        {"onfailnothanks", &InitializeAdsScript::onfailnothanks},
        {"onsuccessnext", &InitializeAdsScript::onsuccessnext},
    };
    enum class Fill { Primary, Video, Nothing };
    for (const auto& [name, operation] : operations) {
        for (Fill fill : {Fill::Primary, Fill::Video, Fill::Nothing}) {
            SCOPED_TRACE(std::string(name) + " with fill " + std::to_string(static_cast<int>(fill)));
            overlay->SetActive(false);
            // The current interstitial is looked up afresh in each round, because a round with
            // primary fill replaces it.
            primary.CurrentInterstitial()->Record().loaded = fill == Fill::Primary;
            video.defaultReady = fill == Fill::Video;
            // Taken before the operation, which replaces the ad. The record stays readable after
            // the ad itself is deleted, so its show count can still be checked.
            const auto shown = primary.Interstitials().back();
            const std::size_t primaryMark = primary.journal.Size();
            const std::size_t videoMark = video.journal.Size();

            (ads.*operation)();

            switch (fill) {
            case Fill::Primary:
                // The order matters: the ad is shown before it is destroyed, and the next one is
                // created and loaded only after that, which leaves one live interstitial.
                EXPECT_EQ(primary.journal.Since(primaryMark),
                          (Calls{"Interstitial.IsLoaded", "Interstitial.Show", "Interstitial.Destroy",
                                 "CreateInterstitial unit/interstitial", "Interstitial.LoadAd"}));
                EXPECT_EQ(video.journal.Since(videoMark), Calls{});
                EXPECT_EQ(shown->shows, 1);
                EXPECT_TRUE(shown->deleted);
                EXPECT_NE(primary.Interstitials().back(), shown);
                EXPECT_EQ(primary.LiveInterstitials(), 1);
                break;
            case Fill::Video:
                // An interstitial that is not loaded is kept and not requested again; the video
                // network is asked next.
                EXPECT_EQ(primary.journal.Since(primaryMark), Calls{"Interstitial.IsLoaded"});
                EXPECT_EQ(video.journal.Since(videoMark), (Calls{"IsReady", "Show"}));
                break;
            case Fill::Nothing:
                // Both networks are asked once and nothing is shown, so the overlay must stay
                // hidden, or it would cover the game with no ad to follow.
                EXPECT_EQ(primary.journal.Since(primaryMark), Calls{"Interstitial.IsLoaded"});
                EXPECT_EQ(video.journal.Since(videoMark), Calls{"IsReady"});
                break;
            }
            EXPECT_EQ(overlay->ActiveSelf(), fill != Fill::Nothing);
        }
    }
}

TEST_F(InitializeAdsScriptTest, OperationsWithoutCallersUseNoFallbackOverlayOrFlags) {
    InitializeAdsScript& ads = Started();
    video.defaultReady = true;
    video.readyPlacements = {"rewardedVideo"};

    ads.GameOver();
    ads.UserOptToWatchAd();
    // The video network is ready at this point and the primary one is empty, so no show on either
    // side proves that these two operations do not fall back.
    EXPECT_EQ(primary.journal.Count("Interstitial.Show") + primary.journal.Count("RewardBasedVideo.Show"), 0);
    EXPECT_EQ(video.journal.Count("Show"), 0);

    primary.CurrentInterstitial()->Record().loaded = true;
    primary.FakeRewardedVideo().loaded = true;
    ads.GameOver();
    ads.UserOptToWatchAd();
    ads.showvideoint();
    ads.showvideorewardedvideo();
    EXPECT_EQ(primary.journal.Count("Interstitial.Show"), 1);
    // Still the one from the start: GameOver shows the interstitial without asking for the next,
    // unlike the operations of the previous test.
    EXPECT_EQ(primary.journal.Count("CreateInterstitial unit/interstitial"), 1);
    EXPECT_EQ(primary.journal.Count("RewardBasedVideo.Show"), 1);
    EXPECT_EQ(video.journal.Count("Show"), 1);
    EXPECT_EQ(video.journal.Count("Show rewardedVideo"), 1);
    EXPECT_FALSE(ads.mm || ads.fx || ads.ffx);
    EXPECT_FALSE(overlay->ActiveSelf());
}

TEST_F(InitializeAdsScriptTest, AnOpeningInterstitialIsReplacedOnTheMainThread) {
    Started();
    auto* opening = primary.CurrentInterstitial();
    // The thread has been joined when this returns, so the count of 1 below shows that the handler
    // put the work off to the frame and is not a matter of timing.
    OnOtherThread([&] { opening->onAdOpening.Raise(); });
    EXPECT_EQ(primary.journal.Count("CreateInterstitial unit/interstitial"), 1) << "before the next frame";

    frames.Run(1);
    EXPECT_TRUE(LogHas(LogLevel::Info, "HandleAdOpened event received", "Ads"));
    EXPECT_EQ(primary.journal.Count("CreateInterstitial unit/interstitial"), 2);
    EXPECT_TRUE(primary.Interstitials().front()->destroyed);
    EXPECT_EQ(primary.LiveInterstitials(), 1);
}

TEST_F(InitializeAdsScriptTest, PrimaryRewardedVideosGrantTheCoinsOfTheirFlagsOnce) {
    InitializeAdsScript& ads = Started();
    // Before any video was shown no flag is set: a reward grants nothing, but is logged.
    std::size_t mark = engine.log.Entries().size();
    // The type is the one that can grant coins, so the zero balance comes from the missing flags
    // alone.
    Reward("Coins", 1);
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(InfoSince(mark), Calls{"User rewarded with: 1 Coins @Ads"});

    struct Case {
        const char* name;
        void (InitializeAdsScript::*operation)();
        bool mm, fx, ffx;
        int coins;
    };
    const Case cases[] = {
        {"onmainmenu", &InitializeAdsScript::onmainmenu, true, false, false, 500},
        {"onclaimfivex", &InitializeAdsScript::onclaimfivex, false, true, false, 300},
        {"onclaimfivexfail", &InitializeAdsScript::onclaimfivexfail, false, false, true, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Needed for every case, because showing the video uses it up.
        primary.FakeRewardedVideo().loaded = true;
        const int before = Coins();
        const std::size_t videoMark = video.journal.Size();
        (ads.*c.operation)();
        // The fake counts shows across the whole loop, so the expected number is the position of
        // the case plus one: 1, 2, then 3.
        EXPECT_EQ(primary.FakeRewardedVideo().shows, &c - cases + 1);
        EXPECT_EQ(std::vector<bool>({ads.mm, ads.fx, ads.ffx}), std::vector<bool>({c.mm, c.fx, c.ffx}));
        EXPECT_EQ(video.journal.Since(videoMark), Calls{})
            << "no fall-back while the primary video is loaded";
        EXPECT_FALSE(overlay->ActiveSelf());

        mark = engine.log.Entries().size();
        // The amount of 10 reaches the log but not the balance. The flag alone sets the grant, so
        // the balance runs 500, 800, 900 over the three cases.
        Reward("Coins", 10);
        EXPECT_EQ(Coins(), before + c.coins);
        EXPECT_EQ(balance->text, std::to_string(Coins()));
        EXPECT_EQ(InfoSince(mark), Calls{"User rewarded with: 10 Coins @Ads"});

        // Another reward type grants nothing and is logged all the same.
        mark = engine.log.Entries().size();
        Reward("Gems", 2.5);
        EXPECT_EQ(Coins(), before + c.coins);
        EXPECT_EQ(InfoSince(mark), Calls{"User rewarded with: 2.5 Gems @Ads"});
    }
}

TEST_F(InitializeAdsScriptTest, AfterThePrimaryVideoOfAStartIsUsedRewardedFlowsFallBackToTheVideoNetwork) {
    // Has to be set before the start, because that is where the one request for a rewarded video
    // is made.
    primary.fillRewardedVideo = true;
    InitializeAdsScript& ads = Started();
    ads.onmainmenu();
    EXPECT_EQ(primary.FakeRewardedVideo().shows, 1);
    EXPECT_FALSE(overlay->ActiveSelf());

    // Not ready either: nothing is shown.
    ads.onmainmenu();
    EXPECT_EQ(video.journal.Count("Show onmainmenu"), 0);
    EXPECT_FALSE(overlay->ActiveSelf());

    video.readyPlacements = {"onmainmenu"};
    ads.onmainmenu();
    EXPECT_EQ(primary.FakeRewardedVideo().shows, 1);
    EXPECT_EQ(primary.FakeRewardedVideo().loads, 1) << "the rewarded video is requested at the start only";
    EXPECT_EQ(video.journal.Count("Show onmainmenu"), 1);
    EXPECT_TRUE(overlay->ActiveSelf());
    EXPECT_TRUE(ads.mm);
}

TEST_F(InitializeAdsScriptTest, VideoNetworkResultsGrantOrReviveOnlyWhenFinishedAndAlwaysClearTheMarkers) {
    InitializeAdsScript& ads = Started();
    // These lines tell the result apart: the first belongs to a failed video, the second to a
    // skipped one and the third to a finished one. A finished video adds a second line whose last
    // digit depends on the placement, such as 2 for "fali5x".
    const std::string a = "The ad did not finish due to an error. @Ads";
    const std::string b = "The ad did not skipped finish due to an error. @Ads";
    const std::string c = "The ad did not cool finish due to an error. @Ads";
    struct Case {
        void (InitializeAdsScript::*operation)(); // null: the result arrives unasked
        std::string placement;
        ShowResult result;
        int coins;
        Calls lines;
    };
    // The last three rows have a placement that grants nothing or a result value outside the named
    // ones. They expect no coins and no log line, yet the markers must still be cleared.
    const Case cases[] = {
        {&InitializeAdsScript::onclaimfivexfail,
         "fali5x",
         ShowResult::Finished,
         100,
         {c, "The ad did not cool finish due to an erro2 @Ads"}},
        {&InitializeAdsScript::onclaimfivexfail, "fali5x", ShowResult::Skipped, 0, {b}},
        {&InitializeAdsScript::onclaimfivexfail, "fali5x", ShowResult::Failed, 0, {a}},
        {&InitializeAdsScript::onclaimfivex,
         "win5x",
         ShowResult::Finished,
         300,
         {c, "The ad did not cool finish due to an erro3 @Ads"}},
        {&InitializeAdsScript::onmainmenu,
         "onmainmenu",
         ShowResult::Finished,
         500,
         {c, "The ad did not cool finish due to an erro1 @Ads"}},
        // No game flow controller exists: the revive is only logged.
        {&InitializeAdsScript::onrevive,
         "rewardedVideo",
         ShowResult::Finished,
         0,
         {c, "The ad did not cool finish due to an erro4 @Ads"}},
        {&InitializeAdsScript::onrevive, "rewardedVideo", ShowResult::Skipped, 0, {b}},
        {nullptr, "banner", ShowResult::Finished, 0, {}},
        {nullptr, "", ShowResult::Finished, 0, {}},
        {nullptr, "fali5x", static_cast<ShowResult>(3), 0, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.placement + " result " + std::to_string(static_cast<int>(test.result)));
        SetMarkers(1);
        const int before = Coins();
        // Taken before the operation, so the comparison below also shows that the operation writes
        // no info line of its own.
        const std::size_t mark = engine.log.Entries().size();
        if (test.operation != nullptr) {
            video.readyPlacements = {test.placement};
            overlay->SetActive(false);
            // Reports the result while the Show call is still running, the earliest moment a
            // network could. The grant must still wait for the next frame.
            video.onShow = [&](const std::string& placement) {
                OnOtherThread([&] { video.RaiseFinished(placement, test.result); });
            };
            (ads.*test.operation)();
            EXPECT_TRUE(overlay->ActiveSelf());
            EXPECT_EQ(Coins(), before) << "nothing before the next frame";
            frames.Run(1);
        } else {
            Finish(test.placement, test.result);
        }
        EXPECT_EQ(Coins(), before + test.coins);
        if (test.coins != 0) {
            EXPECT_EQ(balance->text, std::to_string(Coins()));
        }
        EXPECT_EQ(InfoSince(mark), test.lines);
        EXPECT_EQ(Markers(), (std::vector<int>{0, 0, 0, 0}));
    }
    // The hook captures locals of this test, and the fake network outlives them.
    video.onShow = nullptr;
}

// The first poll happens inside the call itself and the later ones after each half second of
// scaled time, 0.5 / (1/64) = 32 frames.
TEST_F(InitializeAdsScriptTest, TheVideoBannerIsPolledEveryHalfSecondOfScaledTimeUntilItIsReady) {
    InitializeAdsScript& ads = Started();
    ads.videobannershow();
    EXPECT_EQ(video.journal.Count("IsReady banner"), 1);

    std::vector<int> pollFrames;
    // Notes the frames in which the count went up, so the spacing of the polls is checked and not
    // just their number: four more in 128 frames, five in all.
    for (int frame = 1; frame <= 128; ++frame) {
        const int before = video.journal.Count("IsReady banner");
        frames.Run(1);
        if (video.journal.Count("IsReady banner") != before) {
            pollFrames.push_back(frame);
        }
    }
    EXPECT_EQ(pollFrames, (std::vector<int>{32, 64, 96, 128}));

    // Paused game time holds the polling.
    engine.time.timeScale = 0;
    frames.Run(64);
    EXPECT_EQ(video.journal.Count("IsReady banner"), 5);
    engine.time.timeScale = 1;
    EXPECT_EQ(video.journal.Count("ShowBanner banner"), 0);
    EXPECT_FALSE(video.bannerVisible);

    video.readyPlacements = {"banner"};
    // The last poll was at frame 128 and the frozen frames added nothing to the wait, so 32
    // running frames lead to the sixth poll, which finds the banner ready.
    frames.Run(32);
    EXPECT_EQ(video.journal.Count("ShowBanner banner"), 1);
    EXPECT_TRUE(video.bannerVisible);
    frames.Run(64);
    EXPECT_EQ(video.journal.Count("IsReady banner"), 6) << "a shown banner ends the polling";

    ads.videobannerhide();
    EXPECT_FALSE(video.bannerVisible);
    EXPECT_EQ(video.journal.Count("HideBanner"), 1);
}

TEST_F(InitializeAdsScriptTest, AFailureInTheStartSequenceEndsIt) {
    // A call told to fail is still entered in the journal before it throws, so the expected lists
    // below contain it.
    primary.journal.FailOn("Initialize");
    Started();
    EXPECT_TRUE(LogHas(LogLevel::Exception, "ad network call failed: Initialize", "Ads"));
    EXPECT_EQ(primary.journal.Calls(), Calls{"Initialize"});
    // The video network is initialised before the primary one, and its listener and banner
    // position come after. The failure in between therefore leaves one entry here, and "adsini"
    // stays unwritten.
    EXPECT_EQ(video.journal.Calls(), Calls{"Initialize 3412085"});
    EXPECT_EQ(prefs.GetInt("adsini", -1), -1);
}

TEST_F(InitializeAdsScriptTest, AFailedRequestLeavesTheRestOfTheStartToRun) {
    // Unlike a failed initialisation, a failed request is caught on its own: the banner and the
    // rewarded video are still requested and "adsini" is still written.
    primary.journal.FailOn("CreateInterstitial unit/interstitial");
    Started();
    EXPECT_TRUE(
        LogHas(LogLevel::Exception, "ad network call failed: CreateInterstitial unit/interstitial", "Ads"));
    EXPECT_EQ(primary.journal.Count("Banner.LoadAd"), 1);
    EXPECT_EQ(primary.journal.Count("RewardBasedVideo.LoadAd unit/rewarded"), 1);
    EXPECT_EQ(prefs.GetInt("adsini"), 1);
}

TEST_F(InitializeAdsScriptTest, FailedNetworkCallsOfOperationsAreLoggedWithTheOrchestratorAndGoNoFurther) {
    InitializeAdsScript& ads = Started();
    // The primary interstitial is not loaded, so the operation reaches the video network's
    // question, which throws before the overlay is switched on.
    video.journal.FailOn("IsReady");
    EXPECT_NO_THROW(ads.onsuccessnext());
    EXPECT_TRUE(LogHas(LogLevel::Exception, "ad network call failed: IsReady", "Ads"));
    EXPECT_FALSE(overlay->ActiveSelf());

    primary.FakeRewardedVideo().loaded = true;
    primary.journal.FailOn("RewardBasedVideo.Show");
    EXPECT_NO_THROW(ads.onmainmenu());
    EXPECT_TRUE(LogHas(LogLevel::Exception, "ad network call failed: RewardBasedVideo.Show", "Ads"));
    // The flag is set after the show succeeds. Were it set before, a later reward could pay for a
    // video nobody saw.
    EXPECT_FALSE(ads.mm) << "the flags describe a video that was shown";

    video.journal.FailOn("IsReady banner");
    EXPECT_NO_THROW(ads.videobannershow());
    EXPECT_TRUE(LogHas(LogLevel::Exception, "ad network call failed: IsReady banner", "Ads"));
    // 64 frames are two polling periods, enough for a routine that was still running to ask again.
    frames.Run(64);
    EXPECT_EQ(video.journal.Count("IsReady banner"), 1) << "the failed routine ended";

    // Without a network the calls fail the same way.
    monetizationtest::FakeAds::Set(&primary, nullptr, &push);
    EXPECT_NO_THROW(ads.onrevive());
    EXPECT_TRUE(LogHas(LogLevel::Exception, "no video ad network is set", "Ads"));
    // Put back before the fixture shuts the engine down.
    monetizationtest::FakeAds::Set(&primary, &video, &push);
}

TEST_F(InitializeAdsScriptTest, AFailedGrantEndsTheVideoResultButNotTheRewardLog) {
    InitializeAdsScript& ads = Started();
    // Wraps the fixture's store, which the helpers keep using directly. SetMarkers and Coins
    // therefore work as usual while the orchestrator's writes of the balance fail.
    FailingStore store(prefs, "diamonds");
    platform::Preferences::SetCurrent(&store);

    SetMarkers(1);
    const std::size_t mark = engine.log.Entries().size();
    Finish("fali5x", ShowResult::Finished);
    // The line naming the placement is missing because it comes after the grant that threw.
    EXPECT_EQ(InfoSince(mark), Calls{"The ad did not cool finish due to an error. @Ads"});
    EXPECT_TRUE(LogHas(LogLevel::Exception, "the store refuses diamonds", "Ads"));
    EXPECT_EQ(Markers(), (std::vector<int>{1, 1, 1, 1})) << "the handler ended before the markers";

    primary.FakeRewardedVideo().loaded = true;
    // Sets the flag for 500 coins, so that the reward below really tries to write the balance.
    ads.onmainmenu();
    const std::size_t rewardMark = engine.log.Entries().size();
    Reward("Coins", 1);
    // The failed grant is logged first and the reward line follows it, so here the exception does
    // not end the handler as it does for a video result.
    EXPECT_EQ(engine.log.Entries()[rewardMark].level, LogLevel::Exception);
    EXPECT_EQ(InfoSince(rewardMark), Calls{"User rewarded with: 1 Coins @Ads"});
    EXPECT_EQ(Coins(), 0);

    // The failing store is a local, so it must stop being the current one before the test returns.
    platform::Preferences::SetCurrent(&prefs);
}

TEST_F(InitializeAdsScriptTest, PushEventsAreLoggedAndTheTokenNeverIs) {
    Started();
    const std::size_t mark = engine.log.Entries().size();
    // Both events are raised before the frame, and their lines come out in the order they were
    // raised. Of the message the line names the sender and leaves out the text.
    OnOtherThread([&] {
        push.SendToken("tok-SECRET-7f3a");
        push.SendMessage("news-desk", "a new level is out");
    });
    frames.Run(1);
    EXPECT_EQ(InfoSince(mark),
              (Calls{"Received a registration token @Ads", "Received a new message from: news-desk @Ads"}));
    // Goes through entries of every level, not just the info lines since the mark.
    for (const auto& e : engine.log.Entries()) {
        EXPECT_EQ(e.message.find("SECRET"), std::string::npos) << e.message;
    }
}

TEST_F(InitializeAdsScriptTest, ResultsReachTheCurrentOrchestratorOnceAcrossReloadsAndPauses) {
    // This start registers the listener, and the second one skips initialising. That the result is
    // nevertheless logged under "Ads2" shows the orchestrator is looked up when a result is
    // handled, not when the listener is added.
    DestroyNow(Started("Ads1"));
    InitializeAdsScript& second = Started("Ads2");
    std::size_t mark = engine.log.Entries().size();
    Finish("fali5x", ShowResult::Finished);
    EXPECT_EQ(Coins(), 100);
    EXPECT_EQ(InfoSince(mark), (Calls{"The ad did not cool finish due to an error. @Ads2",
                                      "The ad did not cool finish due to an erro2 @Ads2"}));

    // A pause makes the next start initialise again; the result still comes once.
    engine.SetApplicationPaused(true);
    // The pause has set "adsini" back to 0, so "Ads3" initialises again. A listener added twice
    // would pay twice and give 300 below in place of 200.
    engine.SetApplicationPaused(false);
    DestroyNow(second);
    InitializeAdsScript& third = Started("Ads3");
    Finish("fali5x", ShowResult::Finished);
    EXPECT_EQ(Coins(), 200);
    mark = engine.log.Entries().size();
    OnOtherThread([&] { push.SendMessage("news-desk", ""); });
    frames.Run(1);
    EXPECT_EQ(InfoSince(mark), Calls{"Received a new message from: news-desk @Ads3"});

    // With no orchestrator alive the result is handled all the same, without a context.
    DestroyNow(third);
    mark = engine.log.Entries().size();
    // The 300 coins of this placement bring the balance from 200 to 500, although no orchestrator
    // is left to receive the result.
    Finish("win5x", ShowResult::Finished);
    OnOtherThread([&] { push.SendMessage("news-desk", ""); });
    frames.Run(1);
    EXPECT_EQ(Coins(), 500);
    EXPECT_EQ(balance->text, "500");
    EXPECT_EQ(InfoSince(mark), (Calls{"The ad did not cool finish due to an error. @",
                                      "The ad did not cool finish due to an erro3 @",
                                      "Received a new message from: news-desk @"}));
}

TEST_F(InitializeAdsScriptTest, ADestroyedOrchestratorLeavesNoHandlerOrAdBehind) {
    InitializeAdsScript& first = Started("Ads1");
    EXPECT_EQ(primary.LiveBanners(), 1);
    EXPECT_TRUE(primary.Banners().front()->visible);
    DestroyNow(first);
    // The reward handler belongs to the orchestrator and goes with it, whereas the video network's
    // listener stays for the process.
    EXPECT_EQ(primary.FakeRewardedVideo().onAdRewarded.Count(), 0u);
    EXPECT_EQ(primary.LiveInterstitials(), 0);
    EXPECT_EQ(primary.LiveBanners(), 0);
    EXPECT_TRUE(primary.Interstitials().front()->destroyed);
    EXPECT_FALSE(primary.Banners().front()->visible);

    InitializeAdsScript& second = Started("Ads2");
    primary.FakeRewardedVideo().loaded = true;
    second.onmainmenu();
    Reward("Coins", 1);
    EXPECT_EQ(Coins(), 500) << "granted by the live orchestrator alone";

    // A reward raised in the frame its orchestrator is destroyed is dropped, not run into freed memory.
    primary.FakeRewardedVideo().loaded = true;
    // Sets the 500-coin flag once more, so a reward that got through would show as a balance of
    // 1000.
    second.onmainmenu();
    auto& during = Make("Step").AddComponent<DuringUpdate>();
    // The queue has already been drained when this step runs, so the reward waits for the next
    // frame, and by then its orchestrator is gone.
    during.step = [&] {
        primary.FakeRewardedVideo().onAdRewarded.Raise(platform::ads::Reward{"Coins", 1});
        engine.Destroy(second.Object());
    };
    const std::size_t mark = engine.log.Entries().size();
    // The first frame raises the reward and destroys the orchestrator; the second drains the queue
    // that still holds the reward.
    frames.Run(2);
    EXPECT_EQ(Coins(), 500);
    EXPECT_EQ(InfoSince(mark), Calls{});
}

TEST_F(InitializeAdsScriptTest, RequestingTheBannerAgainReplacesIt) {
    InitializeAdsScript& ads = Started();
    // The start has already requested a banner, so this is the second request. The old banner must
    // be destroyed, or two would be live at once.
    ads.RequestBanner();
    EXPECT_EQ(primary.LiveBanners(), 1);
    EXPECT_TRUE(primary.Banners().front()->destroyed);
    EXPECT_TRUE(primary.Banners().back()->visible);
}

} // namespace
