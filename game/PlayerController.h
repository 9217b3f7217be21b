// The ball: input, the smash loop, obstacle detection, combo, death and revive. (Being built: for now it
// carries the events and what the tower calls on it.)
#pragma once

#include "engine/Component.h"
#include "engine/Delegate.h"

namespace ringfall {

class Platform;

// The player events: published by the ball, subscribed to by the game flow, the HUD and the hit effects.
using OnPlayerDown = engine::Multicast<bool>;
using OnPlayerDestructPlatform = engine::Multicast<Platform*>;
using OnGameStarted = engine::Multicast<>;

class PlayerController : public engine::Component {
public:
    inline static PlayerController* instance = nullptr;

    // Raised with true when a press starts, with false on every release.
    inline static OnPlayerDown onPlayerDown;
    // Raised after each smashed ring, with that ring, once the score and the tower are updated.
    inline static OnPlayerDestructPlatform onPlayerDestructPlatform;
    // Raised once per game, at the first press.
    inline static OnGameStarted onGameStarted;

    // The smash sound of a ring, pitched by its place in the tower; nothing while there is no ball.
    static void PlayDestructSound(float pitchValue);

protected:
    void OnCreate() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) {
            instance = nullptr;
        }
    }
};

} // namespace ringfall
