#include "engine/Template.h"

#include <stdexcept>

#include "engine/Engine.h"

namespace engine {

SceneObject& Template::Instantiate(Transform* parent) const {
    if (!recipe) {
        throw std::logic_error("cannot copy an empty template");
    }
    return recipe(Engine::Current(), parent);
}

} // namespace engine
