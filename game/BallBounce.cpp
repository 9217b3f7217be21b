#include "game/BallBounce.h"

#include <cmath>

#include "engine/Animator.h"
#include "game/PlayerHitParticle.h"

namespace ringfall {

void BallBounce::OnUpdate() {
    engine::Animator::StateInfo state = animator->GetCurrentStateInfo(0);
    if (!state.IsName(BOUNCE_STATE)) {
        lastLoop = -1;
        return;
    }
    // The clip starts on the ring: each whole loop completed is one touchdown.
    int loop = static_cast<int>(std::floor(state.normalizedTime));
    if (lastLoop >= 0 && loop > lastLoop) {
        hitParticle->OnHit();
    }
    lastLoop = loop;
}

} // namespace ringfall
