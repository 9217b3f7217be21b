// How a UI hierarchy maps onto the screen, one level at a time: each object has a rectangle in its own units
// and a mapping from those units to screen pixels (a scale and an offset per axis).
#pragma once

#include "engine/ui/RectTransform.h"

namespace engine {

class Canvas;
class SceneObject;

namespace uilayout {

struct Space {
    Rect rect;           // the object's rectangle in its own units
    Rect safe;           // the part of it inside the screen's safe area, in the same units
    Vector2 scale{1, 1}; // screen = offset + scale * units
    Vector2 offset{};
};

Space CanvasSpace(const Canvas& canvas);
// The space of `child` inside its parent's: its RectTransform's rectangle (the parent's whole rectangle when
// it has none), scaled about its pivot by its transform's scale.
Space ChildSpace(const Space& parent, const SceneObject& child);
Rect ToScreen(const Space& space);

} // namespace uilayout
} // namespace engine
