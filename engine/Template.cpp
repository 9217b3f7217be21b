/*
 * Builds template copies in whichever engine is current at the call; the empty check comes first,
 * so that failure creates no object.
 */
#include "engine/Template.h"

#include <stdexcept>

#include "engine/Engine.h"

namespace engine {

SceneObject& Template::Instantiate(Transform* parent, bool activate) const {
    if (!recipe) {
        throw std::logic_error("cannot copy an empty template");
    }
    Engine& e = Engine::Current();
    SceneObject& root = e.CreateObject(templateName, parent, false);
    recipe(e, root);
    if (activate) {
        root.SetActive(true);
    }
    return root;
}

} // namespace engine
