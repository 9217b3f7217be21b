// Keeps the drawn pillar's top just above the highest standing ring: the pillar stands at the whole tower's
// height, and drawn so it would rise past the ball once rings are gone and cover the top of the picture. Only
// the picture changes; the pillar's transform stays as the level controller set it.
#pragma once

#include "engine/Component.h"

namespace engine {
class MeshRenderer;
}

namespace ringfall {

class LevelController;

class PillarTop : public engine::Component {
public:
    LevelController* levelController = nullptr;
    engine::MeshRenderer* pillar = nullptr;
    float margin = 0.15f; // world units above the top standing ring's centre

protected:
    void OnUpdate() override;
};

} // namespace ringfall
