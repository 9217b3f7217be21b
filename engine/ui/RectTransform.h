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
    // The part both share; empty (zero width or height) where they do not meet.
    constexpr Rect Intersect(const Rect& o) const {
        const float x0 = x > o.x ? x : o.x, y0 = y > o.y ? y : o.y;
        const float x1 = x + width < o.x + o.width ? x + width : o.x + o.width;
        const float y1 = y + height < o.y + o.height ? y + height : o.y + o.height;
        return {x0, y0, x1 > x0 ? x1 - x0 : 0, y1 > y0 ? y1 - y0 : 0};
    }
    // Whether the other lies wholly within this one (edges may touch).
    constexpr bool Holds(const Rect& o, float slack = 0) const {
        return o.x >= x - slack && o.y >= y - slack && o.x + o.width <= x + width + slack &&
               o.y + o.height <= y + height + slack;
    }
};

class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{};
    Vector2 sizeDelta{100, 100};
    // Anchored in the part of the parent that lies inside the screen's safe area rather than in the whole
    // parent: what a button or a label needs so that no notch or rounded corner covers it. A backdrop that
    // should reach the screen's edges leaves it off.
    bool insideSafeArea = false;

    // Its rectangle in the units of a parent whose rectangle is `parent`, before its own scale.
    Rect RectIn(const Rect& parent) const;
    // Its rectangle on the screen, in pixels; false when it is not under a canvas.
    bool ScreenRect(Rect& out) const;
};

} // namespace engine
