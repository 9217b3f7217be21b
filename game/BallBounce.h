// Marks each touchdown of the ball's idle bounce: while the ball's animator plays its bounce state, every
// completed loop of that state is a touchdown on the ring, which gets a hit burst and the hit sound.
#pragma once

#include "engine/Component.h"

namespace engine {
class Animator;
}

namespace ringfall {

class PlayerHitParticle;

class BallBounce : public engine::Component {
public:
    engine::Animator* animator = nullptr;
    PlayerHitParticle* hitParticle = nullptr;
    // The animator state whose loops are bounces.
    static constexpr const char* BOUNCE_STATE = "Bounce";

protected:
    void OnUpdate() override;

private:
    int lastLoop = -1;
};

} // namespace ringfall
