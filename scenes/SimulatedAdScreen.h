// The simulated ad networks' ads on screen: a full-screen placeholder with a countdown and a close button,
// and banner strips at the top and the bottom, on a canvas of its own above every other that survives scene
// loads. While alive it is the current ad presenter. Its countdown runs on real time, so an ad plays on while
// the game is paused.
#pragma once

#include <functional>
#include <string>

#include "engine/Component.h"
#include "platform/ads/AdPresenter.h"

namespace engine {
class Engine;
class SceneObject;
class Text;
} // namespace engine

namespace ringfall {

class SimulatedAdScreen final : public engine::Component, public platform::ads::AdPresenter {
public:
    static constexpr const char* CANVAS_NAME = "AdCanvas";
    // How long an ad that has run to its end stays up unless closed.
    static constexpr double AUTO_CLOSE_DELAY = 1.0;

    engine::SceneObject* placeholder = nullptr;
    engine::Text* sourceText = nullptr;
    engine::Text* countdownText = nullptr;
    engine::SceneObject* topBanner = nullptr;
    engine::Text* topBannerText = nullptr;
    engine::SceneObject* bottomBanner = nullptr;
    engine::Text* bottomBannerText = nullptr;

    bool ShowFullScreen(const platform::ads::FullScreenAd& ad, std::function<void(bool)> onClosed) override;
    void ShowBanner(platform::ads::BannerSlot slot, const std::string& label) override;
    void HideBanner(platform::ads::BannerSlot slot) override;

    // "AdCloseButton": closes the ad on screen; it counts as watched once its countdown has reached 0.
    void CloseButton() { Close(); }

    bool Showing() const { return showing; }
    // Whole seconds left on the ad on screen; 0 once it has run to its end.
    int SecondsLeft() const;

protected:
    void OnCreate() override { AdPresenter::SetCurrent(this); }
    void OnUpdate() override;
    void OnDestroy() override;

private:
    double Elapsed() const;
    bool RanToTheEnd() const { return Elapsed() >= seconds - TOLERANCE; }
    void ShowSecondsLeft(int left);
    void Close();

    // Frame times are sums of steps: an ad of whole frames ends on its last frame despite the rounding.
    static constexpr double TOLERANCE = 1e-6;

    bool showing = false;
    double shownAt = 0;
    double seconds = 0;
    int secondsShown = -1;
    std::function<void(bool)> closed;
};

// Builds the ad canvas once for the engine's life; later calls find it there and do nothing.
void BuildSimulatedAdScreen(engine::Engine& e);

} // namespace ringfall
