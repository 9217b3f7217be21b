/*
 * Starts a routine on each enable that deactivates the overlay's own object after the wait.
 */
#include "monetization/Load.h"

#include "engine/SceneObject.h"

namespace ringfall {

void Load::OnEnable() {
    StartRoutine(off());
}

engine::Routine Load::off() {
    co_await engine::WaitRealSeconds{SHOWN_SECONDS};
    Object().SetActive(false);
}

} // namespace ringfall
