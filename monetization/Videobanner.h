// Swaps the video network's top banner with a scene object: while its panel is enabled the banner and `L`
// are hidden; when the panel is disabled the banner is asked for again and `L` comes back.
#pragma once

#include "engine/Component.h"

namespace engine {
class SceneObject;
}

namespace ringfall {

class Videobanner : public engine::Component {
public:
    // Designer reference.
    engine::SceneObject* L = nullptr;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace ringfall
