// The placement of a UI object inside its parent's rectangle: anchors (fractions of the parent's size), a
// pivot (fraction of its own size), the pivot's offset from the anchors and the size beyond the anchors'
// span. Units are the canvas's reference pixels; the object's transform scale scales it about its pivot.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0; // bottom-left corner and size

    constexpr Vector2 Min() const { return {x, y}; }
    constexpr Vector2 Max() const { return {x + width, y + height}; }
    constexpr Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges count as inside.
    constexpr bool Contains(Vector2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    constexpr bool operator==(const Rect&) const = default;
};

class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{};
    Vector2 sizeDelta{100, 100};

    // Its rectangle in the units of a parent whose rectangle is `parent`, before its own scale.
    Rect RectIn(const Rect& parent) const;
    // Its rectangle on the screen, in pixels; false when it is not under a canvas.
    bool ScreenRect(Rect& out) const;
};

} // namespace engine
