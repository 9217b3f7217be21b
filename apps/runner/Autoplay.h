// The bot: plays the Game scene through the real input path as a good player would. It holds while the rings
// the smash loop will probe turn safe segments under the ball, lets go before a probe would meet an obstacle,
// rides a reached combo through obstacles, and presses again once a safe segment turns under the ball.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Math.h"

namespace engine {
class Collider;
class Engine;
} // namespace engine

namespace ringfall {
class Platform;
class PlayerController;
} // namespace ringfall

namespace runner {

class Autoplay {
public:
    explicit Autoplay(engine::Engine& engine) : engine(engine) { hits.reserve(16); }

    // Before each frame: queues a press or a release on the engine's pointer when the bot decides to.
    void BeforeFrame();
    // A new attempt (the scene was loaded again): the finger comes off the screen.
    void Reset() { LetGo(); }

    // Where the bot touches: the middle of the screen, clear of the HUD.
    static constexpr engine::Vector2 TOUCH{540, 900};

private:
    // Whether the probe of the smash loop at `frame` would meet an obstacle on `ring`, with a safety margin.
    bool Dangerous(const ringfall::PlayerController& player, const ringfall::Platform& ring,
                   std::int64_t frame);
    // Whether a reached combo still protects the ball at `frame`.
    bool ComboCovers(const ringfall::PlayerController& player, std::int64_t frame) const;
    int FramesPerStep() const;
    void LetGo();

    engine::Engine& engine;
    std::vector<engine::Collider*> hits;
    bool holding = false;
    std::int64_t pressFrame = 0;
};

} // namespace runner
