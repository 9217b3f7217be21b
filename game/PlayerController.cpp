#include "game/PlayerController.h"

namespace ringfall {

void PlayerController::PlayDestructSound(float /*pitchValue*/) {
    if (instance == nullptr) {
        return;
    }
}

} // namespace ringfall
