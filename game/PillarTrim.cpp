#include "game/PillarTrim.h"

#include "engine/Transform.h"
#include "game/LevelController.h"
#include "game/Platform.h"

namespace ringfall {

void PillarTrim::OnUpdate() {
    const Platform* top = levelController->NextPlatform();
    if (top == nullptr) {
        return; // the last ring is gone: the pillar keeps the height it had under it
    }
    float height = static_cast<float>(top->platformIndex) + margin;
    pillar->SetLocalScale({1, height + 1, 1});
    pillar->SetLocalPosition({0, height, 0});
}

} // namespace ringfall
