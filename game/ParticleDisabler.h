// Switches its particle object off once the effect has died out, checking every 0.1 s of game time; for a
// pooled effect that hands the object back to its pool.
#pragma once

#include "engine/Component.h"
#include "engine/Routine.h"

namespace engine {
class ParticleSystem;
}

namespace ringfall {

class ParticleDisabler : public engine::Component {
public:
    static constexpr float CHECK_DELAY = 0.1f;

    engine::ParticleSystem* ps = nullptr;
    engine::WaitSeconds checkDelay{CHECK_DELAY};

protected:
    void OnEnable() override;

private:
    engine::Routine CheckIfAlive();
};

} // namespace ringfall
