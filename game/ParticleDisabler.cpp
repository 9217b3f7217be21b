#include "game/ParticleDisabler.h"

#include "engine/ParticleSystem.h"
#include "engine/SceneObject.h"

namespace ringfall {

void ParticleDisabler::OnEnable() {
    ps = GetComponent<engine::ParticleSystem>();
    checkDelay = engine::WaitSeconds(CHECK_DELAY);
    StartRoutine(CheckIfAlive());
}

// Deactivating the object ends this routine; the next activation starts a fresh one.
engine::Routine ParticleDisabler::CheckIfAlive() {
    while (true) {
        if (ps == nullptr) {
            co_return;
        }
        co_await checkDelay;
        if (!ps->IsAlive(true)) {
            Object().SetActive(false);
            co_return;
        }
    }
}

} // namespace ringfall
