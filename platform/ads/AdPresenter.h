// What draws the simulated networks' ads: a full-screen ad with a countdown, and banner strips at the top and
// the bottom of the screen. Main thread only; whoever draws it sets itself as the current presenter.
#pragma once

#include <functional>
#include <string>

namespace platform::ads {

enum class FullScreenKind { Interstitial, RewardedVideo };

enum class BannerSlot { Top, Bottom };

struct FullScreenAd {
    std::string network; // who shows it, for the caption: "Primary ad network", "Video ad network"
    FullScreenKind kind = FullScreenKind::Interstitial;
    double seconds = 3; // how long it runs before it counts as watched
};

class AdPresenter {
public:
    virtual ~AdPresenter() = default;

    // Shows the ad above everything. `closed` is called once, later and on the main thread, with whether the
    // ad ran to its end; never from inside this call. False, and `closed` is dropped, when an ad is on screen
    // already.
    virtual bool ShowFullScreen(const FullScreenAd& ad, std::function<void(bool watchedToEnd)> closed) = 0;
    virtual void ShowBanner(BannerSlot slot, const std::string& label) = 0;
    virtual void HideBanner(BannerSlot slot) = 0;

    // Held by the current services (the running engine's). Null when nothing draws ads: the networks then
    // fail to show them.
    static void SetCurrent(AdPresenter* presenter);
    static AdPresenter* Current();
};

} // namespace platform::ads
