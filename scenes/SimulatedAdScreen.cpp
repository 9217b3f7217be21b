/*
 * Plays a full-screen ad as a timed placeholder and shows banners as labelled strips.
 * ShowFullScreen stores the callback and start time, OnUpdate redraws the countdown and ends the
 * ad when its time is up, and Close hides the panel and reports whether it was watched. The flag
 * showing guards this cycle, so an accepted ad is reported once, by Close or by OnDestroy. Banners
 * take no part in that state. BuildSimulatedAdScreen must have filled in the widgets first.
 */
#include "scenes/SimulatedAdScreen.h"

#include <charconv>
#include <cmath>
#include <utility>

#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "scenes/UiBuilder.h"

namespace ringfall {

double SimulatedAdScreen::Elapsed() const {
    return GetEngine().time.unscaledTime - shownAt;
}

bool SimulatedAdScreen::ShowFullScreen(const platform::ads::FullScreenAd& ad,
                                       std::function<void(bool)> onClosed) {
    // One ad at a time: a refused call leaves the running ad untouched and drops onClosed without
    // calling it, so the caller has to act on the false.
    if (showing || placeholder == nullptr) {
        return false;
    }
    showing = true;
    shownAt = GetEngine().time.unscaledTime;
    seconds = ad.seconds;
    closed = std::move(onClosed);
    sourceText->text =
        ad.network +
        (ad.kind == platform::ads::FullScreenKind::Interstitial ? " - interstitial" : " - rewarded video");
    // SecondsLeft never returns -1, so the first number is written even if the previous ad stopped
    // on the same one. showing must already be true here, or SecondsLeft would return 0.
    secondsShown = -1;
    ShowSecondsLeft(SecondsLeft());
    placeholder->SetActive(true);
    return true;
}

int SimulatedAdScreen::SecondsLeft() const {
    if (!showing) {
        return 0;
    }
    const double left = seconds - Elapsed();
    // Rounds up, so that 0 appears only at the end: with 4.2 seconds left it shows 5. Taking
    // TOLERANCE off first keeps a tiny clock excess from adding a whole second.
    return left <= TOLERANCE ? 0 : static_cast<int>(std::ceil(left - TOLERANCE));
}

void SimulatedAdScreen::ShowSecondsLeft(int left) {
    if (left == secondsShown) {
        return;
    }
    secondsShown = left;
    // A few digits stay within the string's own buffer: no allocation while the countdown runs.
    char digits[12];
    auto end = std::to_chars(digits, digits + sizeof digits, left).ptr;
    // to_chars writes no terminating zero, so the text is taken from the range up to end.
    countdownText->text.assign(digits, end);
}

void SimulatedAdScreen::OnUpdate() {
    if (!showing) {
        return;
    }
    ShowSecondsLeft(SecondsLeft());
    // An ad nobody closes ends by itself AUTO_CLOSE_DELAY after its countdown, through the same
    // Close and report.
    if (Elapsed() >= seconds + AUTO_CLOSE_DELAY - TOLERANCE) {
        Close();
    }
}

void SimulatedAdScreen::Close() {
    if (!showing) {
        return;
    }
    // Read before showing is cleared, because the time left counts as 0 once no ad is showing.
    const bool watched = RanToTheEnd();
    // Cleared before the callback runs, or ShowFullScreen called from inside it would be refused.
    showing = false;
    placeholder->SetActive(false);
    // Last: the network may show its next ad from inside.
    if (auto onClosed = std::exchange(closed, nullptr)) {
        onClosed(watched);
    }
}

void SimulatedAdScreen::OnDestroy() {
    // Withdraws only itself; a presenter set since then stays current.
    if (AdPresenter::Current() == this) {
        AdPresenter::SetCurrent(nullptr);
    }
    // An ad cut short by the end of the process is reported, so its network does not wait on it for ever.
    if (showing) {
        showing = false;
        if (auto onClosed = std::exchange(closed, nullptr)) {
            onClosed(false);
        }
    }
}

void SimulatedAdScreen::ShowBanner(platform::ads::BannerSlot slot, const std::string& label) {
    const bool top = slot == platform::ads::BannerSlot::Top;
    engine::SceneObject* strip = top ? topBanner : bottomBanner;
    engine::Text* text = top ? topBannerText : bottomBannerText;
    if (strip == nullptr) {
        return;
    }
    text->text = label;
    strip->SetActive(true);
}

void SimulatedAdScreen::HideBanner(platform::ads::BannerSlot slot) {
    engine::SceneObject* strip = slot == platform::ads::BannerSlot::Top ? topBanner : bottomBanner;
    if (strip != nullptr) {
        strip->SetActive(false);
    }
}

void BuildSimulatedAdScreen(engine::Engine& e) {
    // The canvas survives scene loads, so a repeated call finds it and adds no second one.
    if (e.Find(SimulatedAdScreen::CANVAS_NAME) != nullptr) {
        return;
    }
    using engine::Color;
    using ui::At;
    namespace colors = ui::colors;
    constexpr float BANNER_HEIGHT = 150;
    constexpr Color BANNER{0.93f, 0.94f, 0.97f, 1};

    ui::UiBuilder ui(e);
    auto& canvas = ui.Canvas(SimulatedAdScreen::CANVAS_NAME, ui::order::AD_SCREEN, false);
    auto& screen = canvas.AddComponent<SimulatedAdScreen>();

    // Full width along an edge; they catch presses on themselves only, never those meant for the game.
    auto strip = [&](const char* name, float edge, engine::Text*& label) -> engine::SceneObject& {
        // Moves the strip half its height into the screen: -75 from the top edge (1), +75 from the
        // bottom edge (0).
        const float inward = edge == 1 ? -BANNER_HEIGHT / 2 : BANNER_HEIGHT / 2;
        auto& banner = ui.Panel(name, canvas, {{0, edge}, {1, edge}, {0, inward}, {0, BANNER_HEIGHT}, true},
                                BANNER, false, true);
        label = &ui.Label(std::string(name) + "Text", banner, ui::Fill(), "Ad banner", 56, colors::INK);
        return banner;
    };
    screen.topBanner = &strip("TopBanner", 1, screen.topBannerText);
    screen.bottomBanner = &strip("BottomBanner", 0, screen.bottomBannerText);

    // After the banners, so that it covers them.
    auto& panel = ui.Panel("AdPlaceholder", canvas, ui::Fill(), Color(0.03f, 0.03f, 0.06f, 1), false, true);
    ui.Label("AdTitle", panel, At(0.5f, 0.64f, 0, 0, 1000, 160), "Advertisement", ui::type::TITLE,
             colors::WHITE);
    screen.sourceText =
        &ui.Label("AdSource", panel, At(0.5f, 0.56f, 0, 0, 1000, 80), "", ui::type::BODY, colors::SOFT);
    screen.countdownText =
        &ui.Label("AdCountdown", panel, At(0.5f, 0.44f, 0, 0, 400, 200), "", ui::type::HERO, colors::GOLD);
    ui.Button("AdCloseButton", panel, At(0.5f, 0.24f, 0, 0, 480, ui::MIN_BUTTON), "Close", colors::ACCENT,
              colors::WHITE, engine::Delegate<void()>::Bind(&screen, &SimulatedAdScreen::CloseButton));
    screen.placeholder = &panel;

    e.SurviveSceneLoads(canvas);
    // Activated last, when every widget pointer the component uses has been set.
    canvas.SetActive(true);
}

} // namespace ringfall
