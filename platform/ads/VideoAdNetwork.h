// The video ad network as the game sees it: placements addressed by id (and a default one), readiness, show,
// a banner for a placement, and listeners told of readiness, errors, starts and finished shows. Used from the
// main thread; listeners may be called from any thread, as a real SDK's are.
#pragma once

#include <memory>
#include <string>

namespace platform::ads {

enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

enum class BannerPosition { TopCenter, BottomCenter };

class VideoAdListener {
public:
    virtual ~VideoAdListener() = default;
    virtual void OnVideoAdReady(const std::string& placementId) = 0;
    virtual void OnVideoAdError(const std::string& message) = 0;
    virtual void OnVideoAdStarted(const std::string& placementId) = 0;
    virtual void OnVideoAdFinished(const std::string& placementId, ShowResult result) = 0;
};

class VideoAdNetwork {
public:
    virtual ~VideoAdNetwork() = default;

    virtual void Initialize(const std::string& gameId) = 0;
    virtual bool IsInitialized() const = 0;
    // The default placement (the network's interstitial).
    virtual bool IsReady() const = 0;
    virtual bool IsReady(const std::string& placementId) const = 0;
    virtual void Show() = 0;
    virtual void Show(const std::string& placementId) = 0;
    // The network keeps a listener until it is removed; adding one that is already there changes nothing.
    virtual void AddListener(std::shared_ptr<VideoAdListener> listener) = 0;
    virtual void RemoveListener(const std::shared_ptr<VideoAdListener>& listener) = 0;

    virtual void SetBannerPosition(BannerPosition position) = 0;
    virtual void ShowBanner(const std::string& placementId) = 0;
    // Hides the banner; it can be shown again.
    virtual void HideBanner() = 0;

    static void SetCurrent(VideoAdNetwork* network);
    static VideoAdNetwork* Current();
};

} // namespace platform::ads
