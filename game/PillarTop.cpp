#include "game/PillarTop.h"

#include "engine/Renderer.h"
#include "engine/Transform.h"
#include "game/LevelController.h"
#include "game/Platform.h"

namespace ringfall {

void PillarTop::OnUpdate() {
    const Platform* top = levelController->NextPlatform();
    if (top == nullptr) {
        return; // the last ring is gone: the pillar keeps the height it had under it
    }
    pillar->drawnTop = top->GetTransform().Position().y + margin;
}

} // namespace ringfall
