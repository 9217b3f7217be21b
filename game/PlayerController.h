// The ball: input, the smash loop, obstacle detection, combo, death and revive. For now it carries only what
// the tower calls on it; the rest of the ball arrives with play.
#pragma once

#include "engine/Component.h"

namespace ringfall {

class PlayerController : public engine::Component {
public:
    inline static PlayerController* instance = nullptr;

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
