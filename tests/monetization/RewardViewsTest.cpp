/*
 * Drives the shop, sound and loading views through SetActive, SetEnabled and isads, then reads
 * back what they leave behind: listener volume, stored preferences, active flags and the fake
 * networks' journal. Panels start inactive, so a test can fill in fields such as L, shop or
 * allaoofers before the first SetActive(true) sets the view to work. Separate views affect one
 * another through shared state, namely the listener volume and the preference keys. The base
 * fixture has no orchestrator; ViewsWithAdsTest adds one on fake networks, so that the same press
 * leads to an ad.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "../ui/UiFixture.h"
#include "FakeAds.h"
#include "engine/audio/AudioListener.h"
#include "monetization/Audiovolume.h"
#include "monetization/Checkshop.h"
#include "monetization/InitializeAdsScript.h"
#include "monetization/Load.h"
#include "monetization/Shopnow.h"
#include "monetization/Videobanner.h"
#include "platform/ads/FakeAdNetworks.h"

using engine::AudioListener;
using engine::SceneObject;
using ringfall::Audiovolume;
using ringfall::Checkshop;
using ringfall::InitializeAdsScript;
using ringfall::Shopnow;
using ringfall::Videobanner;

namespace {

// An engine on the fixed clock with an in-memory store, full listener volume, and no orchestrator.
class RewardViewsTest : public uitest::UiTest {
protected:
    // The pointer is static and outlives a test, so one left by an earlier test's engine must be
    // cleared before any view looks at it.
    RewardViewsTest() { InitializeAdsScript::instance = nullptr; }

public:
    // Public because the lambdas in the press table call it through a RewardViewsTest&, which
    // protected access from the derived test class would not allow.
    template <class T> T& Panel(const std::string& name) {
        return Make(name, nullptr, false).AddComponent<T>();
    }
};

TEST_F(RewardViewsTest, AMutingPanelSilencesTheGameWhileOpenAndDoesNotCountOthers) {
    auto& shop = Panel<Audiovolume>("Shop");
    auto& coins = Panel<Audiovolume>("Coins");

    shop.Object().SetActive(true);
    EXPECT_EQ(AudioListener::Volume(), 0.0f);
    coins.Object().SetActive(true);
    coins.Object().SetActive(false);
    EXPECT_EQ(AudioListener::Volume(), 1.0f) << "back on although the shop is still open";
    // Mutes again through the second panel, so the 1.0 below can only come from disabling the
    // shop's component while its object stays active.
    coins.Object().SetActive(true);
    shop.SetEnabled(false);
    EXPECT_EQ(AudioListener::Volume(), 1.0f);
}

TEST_F(RewardViewsTest, TheCanvascvObjectNeverChangesTheVolume) {
    auto& exempt = Panel<Audiovolume>("Canvascv");
    // Starting at 0 would expose an unmute on closing, 1 a mute on opening, and 0.4 either of
    // them.
    for (float volume : {0.0f, 0.4f, 1.0f}) {
        AudioListener::SetVolume(volume);
        exempt.Object().SetActive(true);
        EXPECT_EQ(AudioListener::Volume(), volume);
        exempt.Object().SetActive(false);
        EXPECT_EQ(AudioListener::Volume(), volume);
    }
}

TEST_F(RewardViewsTest, AMutingPanelGoingWithItsSceneLeavesTheSoundOn) {
    Panel<Audiovolume>("Shop").Object().SetActive(true);
    engine.Shutdown();
    EXPECT_EQ(AudioListener::Volume(), 1.0f);
}

TEST_F(RewardViewsTest, ShopInterstitialIsUsedOnceEachTimeTheOrchestratorArmsIt) {
    struct Case {
        const char* name;
        void (*press)(RewardViewsTest&);
    };
    for (const Case& c : {Case{"Audiovolume", [](RewardViewsTest& t) { t.Panel<Audiovolume>("A").isads(); }},
                          Case{"Shopnow", [](RewardViewsTest& t) { t.Panel<Shopnow>("S").isads(); }}}) {
        SCOPED_TRACE(c.name);
        // Without this the second view would start with the 5 left by the first, and the unarmed
        // check needs the key to be absent.
        prefs.DeleteAll();
        c.press(*this);
        EXPECT_FALSE(prefs.HasKey("newcrossads")) << "not armed: nothing";

        prefs.SetInt("newcrossads", 1);
        c.press(*this);
        EXPECT_EQ(prefs.GetInt("newcrossads"), 2);
        // Only 1 means armed: 1 becomes 2 when used, while another value such as 5 must stay as it
        // is.
        prefs.SetInt("newcrossads", 5);
        c.press(*this);
        EXPECT_EQ(prefs.GetInt("newcrossads"), 5);
    }
}

// The orchestrator on fake networks, past its first frame, with an interstitial loaded and the banner
// placement ready.
class ViewsWithAdsTest : public RewardViewsTest, protected monetizationtest::FakeAds {
protected:
    ViewsWithAdsTest() {
        // The fakes are set up before the component exists, so that its set-up requests find an
        // interstitial to load and a ready placement.
        primary.fillInterstitials = true;
        video.readyPlacements = {"banner"};
        Make("Ads").AddComponent<InitializeAdsScript>();
        frames.Run(1);
    }
    // Bases are destroyed in reverse order, so FakeAds goes before the engine held by
    // RewardViewsTest. Shutting down here ends the orchestrator while the networks it uses still
    // exist.
    ~ViewsWithAdsTest() override { engine.Shutdown(); }
};

TEST_F(ViewsWithAdsTest, TheFirstShopPressAfterTheAdSetUpShowsOneInterstitial) {
    ASSERT_EQ(prefs.GetInt("newcrossads"), 1) << "armed by the orchestrator's set-up";
    auto& muting = Panel<Audiovolume>("Shop");
    auto& shop = Panel<Shopnow>("ShopNow");
    // Both views use the same key: the first press turns 1 into 2, and the next two find 2 and
    // show nothing.
    muting.isads();
    shop.isads();
    muting.isads();
    EXPECT_EQ(primary.journal.Count("Interstitial.Show"), 1);
    EXPECT_EQ(prefs.GetInt("newcrossads"), 2);
}

TEST_F(ViewsWithAdsTest, APanelWithTheBannerSwapHidesTheTopBannerWhileOpen) {
    auto& swap = Panel<Videobanner>("ShopPanel");
    swap.L = &Make("BannerSpace");
    // Puts the banner up first, so that opening the panel has something to hide and closing it a
    // placement to restore.
    video.ShowBanner("banner");

    swap.Object().SetActive(true);
    EXPECT_FALSE(video.bannerVisible);
    EXPECT_FALSE(swap.L->ActiveSelf());

    swap.Object().SetActive(false);
    EXPECT_TRUE(video.bannerVisible);
    EXPECT_EQ(video.bannerPlacement, "banner");
    EXPECT_TRUE(swap.L->ActiveSelf());
}

// The loading overlay, created hidden as the orchestrator's `Load` reference is.
class LoadingOverlayTest : public RewardViewsTest {
protected:
    LoadingOverlayTest() { overlay = &Panel<ringfall::Load>("Loading").Object(); }

    // Frames run until the overlay has hidden itself; -1 when it has not within a second.
    int FramesShown() {
        // Counts from 1, so the result is the number of frames run up to and including the one
        // that hid the overlay.
        for (int frame = 1; frame <= 60; ++frame) {
            frames.Run(1);
            if (!overlay->ActiveSelf()) {
                return frame;
            }
        }
        return -1;
    }

    SceneObject* overlay = nullptr;
};

// Real time gives 0.2 * 60 = 12 frames at every scale. A timer on scaled time would need 48 frames
// at 0.25 and would never end at 0, where FramesShown returns -1.
TEST_F(LoadingOverlayTest, HidesItselfAFifthOfASecondOfRealTimeLaterEvenWhilePaused) {
    struct Case {
        const char* name;
        double timeScale;
    };
    for (const Case& c : {Case{"running", 1.0}, Case{"paused", 0.0}, Case{"slowed", 0.25}}) {
        SCOPED_TRACE(c.name);
        engine.time.timeScale = c.timeScale;
        overlay->SetActive(true);
        EXPECT_EQ(FramesShown(), 12) << "0.2 s at 60 frames a second";
    }
}

TEST_F(LoadingOverlayTest, ShowingItAgainWhileShownDoesNotShortenTheNewShowing) {
    overlay->SetActive(true);
    // Nine frames use up all but three of the first showing. A countdown that survived the hiding
    // would end the second showing after 3 frames instead of 12.
    frames.Run(9);
    overlay->SetActive(false);
    overlay->SetActive(true);
    EXPECT_EQ(FramesShown(), 12);
}

// A panel with the banner swap, and the object it swaps with.
class BannerSwapTest : public RewardViewsTest {
protected:
    BannerSwapTest() {
        banner = &Panel<Videobanner>("ShopPanel");
        banner->L = &Make("BannerSpace");
    }
    Videobanner* banner = nullptr;
};

TEST_F(BannerSwapTest, TheObjectIsHiddenWhileThePanelIsOpen) {
    for (int round = 0; round < 2; ++round) {
        banner->Object().SetActive(true);
        EXPECT_FALSE(banner->L->ActiveSelf());
        banner->Object().SetActive(false);
        EXPECT_TRUE(banner->L->ActiveSelf());
    }
    banner->Object().SetActive(true);
    // Disabling the component alone must bring the object back too, although the panel itself
    // stays active.
    banner->SetEnabled(false);
    EXPECT_TRUE(banner->L->ActiveSelf());
}

// The object swapped with is gone before the panel when the scene goes: the panel must not reach for it.
TEST_F(BannerSwapTest, APanelGoingWithItsSceneLeavesTheObjectAlone) {
    auto& early = Make("Early");
    // Space is a child of Early, so destroying Early takes it along while the panel still holds a
    // pointer to it.
    banner->L = &Make("Space", &early);
    banner->Object().SetActive(true);
    engine.Destroy(early);
    engine.Destroy(banner->Object());
    EXPECT_NO_FATAL_FAILURE(frames.Run(1));
    EXPECT_EQ(engine.Find("ShopPanel"), nullptr);
}

TEST_F(RewardViewsTest, OpeningTheShopHidesItsOffersEveryTimeAndMarksTheFirstShowing) {
    auto& shop = Panel<Shopnow>("Shop");
    for (const char* name : {"Offer1", "Offer2", "Offer3"}) {
        shop.allaoofers.push_back(&Make(name));
    }
    shop.Object().SetActive(true);
    for (SceneObject* offer : shop.allaoofers) {
        EXPECT_FALSE(offer->ActiveSelf()) << offer->name;
    }
    EXPECT_EQ(prefs.GetInt("firsttime", -1), 1);

    shop.Object().SetActive(false);
    // Turns one offer on while the shop is closed, so the second opening has to hide it again
    // rather than rely on the first.
    shop.allaoofers[1]->SetActive(true);
    prefs.SetInt("firsttime", 7);
    shop.Object().SetActive(true);
    EXPECT_FALSE(shop.allaoofers[1]->ActiveSelf());
    EXPECT_EQ(prefs.GetInt("firsttime"), 7) << "written only while still 0";
}

TEST_F(RewardViewsTest, TheShopOpensByItselfOncePerLaunch) {
    struct Case {
        const char* name;
        int shopNow; // -1: absent
        bool opens;
        int after;
    };
    // Only a stored 1 opens the shop, and opening turns it into 10. For the absent key, -1 doubles
    // as the read default, so an after of -1 shows that nothing was written.
    for (const Case& c : {Case{"at start", 1, true, 10}, Case{"after a win", 10, false, 10},
                          Case{"never written", -1, false, -1}, Case{"other value", 2, false, 2}}) {
        SCOPED_TRACE(c.name);
        prefs.DeleteAll();
        if (c.shopNow >= 0) {
            prefs.SetInt("ishopenow", c.shopNow);
        }
        auto& shopPanel = Make("ShopPanel", nullptr, false);
        auto& check = Panel<Checkshop>("Check");
        check.shop = &shopPanel;
        check.Object().SetActive(true);
        EXPECT_EQ(shopPanel.ActiveSelf(), c.opens);
        EXPECT_EQ(prefs.GetInt("ishopenow", -1), c.after);

        // A second check in the same launch, or the same one shown again, does not reopen it.
        shopPanel.SetActive(false);
        check.Object().SetActive(false);
        check.Object().SetActive(true);
        // A new component has no memory of the first opening, so what keeps the shop closed must
        // be the stored value and not a field.
        auto& again = Panel<Checkshop>("CheckAgain");
        again.shop = &shopPanel;
        again.Object().SetActive(true);
        EXPECT_FALSE(shopPanel.ActiveSelf());
    }
}

} // namespace
