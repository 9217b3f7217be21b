// Keeps the pillar's top just above the highest standing ring: a pillar left at the full tower's height
// would rise past the ball once rings are gone and cover the top of the picture.
#pragma once

#include "engine/Component.h"

namespace engine {
class Transform;
}

namespace ringfall {

class LevelController;

class PillarTrim : public engine::Component {
public:
    LevelController* levelController = nullptr;
    // The pillar as the level controller sizes it: a unit-tall cylinder hanging from its pivot, measured in
    // ring steps.
    engine::Transform* pillar = nullptr;
    float margin = 0.3f; // ring steps above the top standing ring

protected:
    void OnUpdate() override;
};

} // namespace ringfall
