/*
 * Converts between screen pixels and the reference pixels that the UI is laid out in. ScaleFactor
 * is the base: Size and SafeRect divide the screen and its insets by it. Enabling a canvas adds it
 * to the engine's registry and copies the engine's screen into it; disabling takes it out again.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"

namespace engine {

float Canvas::ScaleFactor() const {
    // Negated so that NaN fails too; the fallback of 1 keeps Size from dividing by zero.
    if (!(referenceResolution.x > 0 && referenceResolution.y > 0 && screenSize.x > 0 && screenSize.y > 0)) {
        return 1.0f;
    }
    const float byWidth = screenSize.x / referenceResolution.x;
    const float byHeight = screenSize.y / referenceResolution.y;
    if (matchByShape) {
        return std::min(byWidth, byHeight);
    }
    // With ratios 2 and 1 and a match of 0.5, the logarithms 1 and 0 blend to 0.5, giving about
    // 1.41.
    return math::Exp2(math::Lerp(math::Log2(byWidth), math::Log2(byHeight), matchWidthOrHeight));
}

Vector2 Canvas::Size() const {
    float k = ScaleFactor();
    return {screenSize.x / k, screenSize.y / k};
}

Rect Canvas::SafeRect() const {
    const Vector2 size = Size();
    const float k = ScaleFactor();
    // Insets wider than the screen leave an empty strip in its middle, never a negative rectangle.
    const float left = std::clamp(safeLeft / k, 0.0f, size.x);
    // With a width of 1080, a scale of 1 and insets of 700 and 600, 480 is raised to 700, so the
    // width is 0.
    const float right = std::clamp(size.x - safeRight / k, left, size.x);
    const float bottom = std::clamp(safeBottom / k, 0.0f, size.y);
    const float top = std::clamp(size.y - safeTop / k, bottom, size.y);
    return {left, bottom, right - left, top - bottom};
}

void Canvas::FollowScreen(const ScreenState& screen) {
    if (!followsScreen) {
        return;
    }
    screenSize = {static_cast<float>(screen.width), static_cast<float>(screen.height)};
    safeTop = screen.safeArea.top;
    safeRight = screen.safeArea.right;
    safeBottom = screen.safeArea.bottom;
    safeLeft = screen.safeArea.left;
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
    FollowScreen(GetEngine().screen);
}

void Canvas::OnDisable() {
    std::erase(GetEngine().registries.enabledCanvases, this);
}

} // namespace engine
