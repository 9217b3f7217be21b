// Opens the shop panel by itself once per launch: the first check created after start-up opens it, unless a
// win or a skipped revive has come first.
#pragma once

#include "engine/Component.h"

namespace engine {
class SceneObject;
}

namespace ringfall {

class Checkshop : public engine::Component {
public:
    // Designer reference.
    engine::SceneObject* shop = nullptr;

protected:
    void OnCreate() override;
};

} // namespace ringfall
