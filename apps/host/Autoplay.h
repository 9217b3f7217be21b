// The bot: plays the game through the real input path as a good player would. It accepts consent, holds while
// the rings the smash loop will probe turn safe segments under the ball, lets go before a probe would meet an
// obstacle, rides a reached combo through obstacles, presses again once a safe segment turns under the ball,
// closes adverts and the shop when they cover the game, and after an attempt presses the result panel's
// buttons: the next level after a win; no thanks, then try again, after a loss.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {
class Button;
class Collider;
class Engine;
} // namespace engine

namespace ringfall {
class Platform;
class PlayerController;
} // namespace ringfall

namespace host {

class Autoplay {
public:
    explicit Autoplay(engine::Engine& engine) : engine(engine) { hits.reserve(16); }

    // Before each frame: presses a button, or queues a press or a release on the engine's pointer, when the
    // bot decides to.
    void BeforeFrame();

    // What it closes whenever it can reach it, before anything else: an advert, and the shop that opens by
    // itself once a launch.
    static constexpr const char* DISMISS_BUTTONS[] = {"AdCloseButton", "CloseShopButton"};
    // The buttons it presses after an attempt, in the order it looks for them, each once a scene.
    static constexpr const char* BUTTONS[] = {"AcceptButton", "NextButton", "SkipReviveButton",
                                              "RetryButton"};

    // Where the bot touches, on the reference screen: the middle of the screen, clear of the HUD.
    static constexpr engine::Vector2 TOUCH{540, 900};
    // The same share of the engine's screen, in its pixels.
    engine::Vector2 Touch() const;

    // The button on the object `name` when a press at its centre would reach it now (not under a fade or
    // another panel); null otherwise.
    static engine::Button* ReachableButton(const engine::Engine& engine, const char* name);

private:
    // Whether the probe of the smash loop at `frame` would meet an obstacle on `ring`, with a safety margin.
    bool Dangerous(const ringfall::PlayerController& player, const ringfall::Platform& ring,
                   std::int64_t frame);
    // Whether a reached combo still protects the ball at `frame`.
    bool ComboCovers(const ringfall::PlayerController& player, std::int64_t frame) const;
    int FramesPerStep() const;
    void LetGo();
    // Clicks the first of DISMISS_BUTTONS that can be reached, lifting the finger first.
    bool Dismiss();
    // Clicks the first of BUTTONS that can be reached; each at most once a scene.
    bool PressButton();

    engine::Engine& engine;
    std::vector<engine::Collider*> hits;
    bool holding = false;
    std::int64_t pressFrame = 0;
    int buttonScene = 0;
    std::vector<std::string> pressedButtons; // in the scene `buttonScene`
};

} // namespace host
