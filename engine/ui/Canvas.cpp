#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"

namespace engine {

float Canvas::ScaleFactor() const {
    if (!(referenceResolution.x > 0 && referenceResolution.y > 0 && screenSize.x > 0 && screenSize.y > 0)) {
        return 1.0f;
    }
    float logWidth = math::Log2(screenSize.x / referenceResolution.x);
    float logHeight = math::Log2(screenSize.y / referenceResolution.y);
    return math::Exp2(math::Lerp(logWidth, logHeight, matchWidthOrHeight));
}

Vector2 Canvas::Size() const {
    float k = ScaleFactor();
    return {screenSize.x / k, screenSize.y / k};
}

bool Canvas::IsNested() const {
    for (const Transform* t = GetTransform().Parent(); t != nullptr; t = t->Parent()) {
        if (t->Object().GetComponent<Canvas>() != nullptr) {
            return true;
        }
    }
    return false;
}

const std::vector<Canvas*>& Canvas::Enabled() {
    return Engine::Current().registries.enabledCanvases;
}

const std::vector<Canvas*>& Canvas::Enabled(const Engine& engine) {
    return engine.registries.enabledCanvases;
}

void Canvas::OnEnable() {
    GetEngine().registries.enabledCanvases.push_back(this);
}

void Canvas::OnDisable() {
    std::erase(GetEngine().registries.enabledCanvases, this);
}

} // namespace engine
