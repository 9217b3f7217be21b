/*
 * Places UI rectangles inside their parents and maps them to screen pixels. A Space starts at a
 * canvas through CanvasSpace and is carried down one object at a time by ChildSpace, which calls
 * RectIn for the rectangle and folds the object's scale into the mapping. ToScreen then applies
 * that mapping to the final rectangle. ScreenRect runs the whole chain for one component and
 * stores nothing, so each call walks up the hierarchy again.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiLayout.h"

namespace engine {

Rect RectTransform::RectIn(const Rect& parent) const {
    Vector2 lo{parent.x + anchorMin.x * parent.width, parent.y + anchorMin.y * parent.height};
    Vector2 hi{parent.x + anchorMax.x * parent.width, parent.y + anchorMax.y * parent.height};
    Vector2 size{hi.x - lo.x + sizeDelta.x, hi.y - lo.y + sizeDelta.y};
    Vector2 pivotAt{math::LerpUnclamped(lo.x, hi.x, pivot.x) + anchoredPosition.x,
                    math::LerpUnclamped(lo.y, hi.y, pivot.y) + anchoredPosition.y};
    return {pivotAt.x - size.x * pivot.x, pivotAt.y - size.y * pivot.y, size.x, size.y};
}

namespace {

// The space of `t`: from the outermost canvas above it (or on it) down to it; false when there is none.
bool SpaceOf(const Transform& t, uilayout::Space& out) {
    // The parent is tried first, so the outermost canvas supplies the root space and a canvas
    // nested below it is treated as an ordinary child.
    if (t.Parent() != nullptr && SpaceOf(*t.Parent(), out)) {
        out = uilayout::ChildSpace(out, t.Object());
        return true;
    }
    if (const Canvas* canvas = t.Object().GetComponent<Canvas>()) {
        out = uilayout::CanvasSpace(*canvas);
        return true;
    }
    return false;
}

} // namespace

bool RectTransform::ScreenRect(Rect& out) const {
    uilayout::Space space;
    if (!SpaceOf(GetTransform(), space)) {
        return false;
    }
    out = uilayout::ToScreen(space);
    return true;
}

namespace uilayout {

Space CanvasSpace(const Canvas& canvas) {
    Space s;
    Vector2 size = canvas.Size();
    s.rect = {0, 0, size.x, size.y};
    s.safe = canvas.SafeRect();
    float k = canvas.ScaleFactor();
    s.scale = {k, k};
    return s;
}

Space ChildSpace(const Space& parent, const SceneObject& child) {
    Space s = parent;
    Vector2 pivot{0.5f, 0.5f};
    if (const RectTransform* rt = child.GetComponent<RectTransform>()) {
        s.rect = rt->RectIn(rt->insideSafeArea ? parent.safe : parent.rect);
        pivot = rt->pivot;
    }
    s.safe = s.rect.Intersect(parent.safe);
    Vector3 k3 = child.GetTransform().LocalScale();
    Vector2 k{k3.x, k3.y};
    // The pivot must stay put on screen. With parent scale 1 and offset 0, p = 50 and k = 2 give
    // offset -50 and scale 2, so 50 still maps to 50.
    Vector2 p{s.rect.x + pivot.x * s.rect.width, s.rect.y + pivot.y * s.rect.height};
    // screen = offset + scale * (p + k * (u - p)) = offset + scale * p * (1 - k) + (scale * k) * u
    s.offset = {parent.offset.x + parent.scale.x * p.x * (1 - k.x),
                parent.offset.y + parent.scale.y * p.y * (1 - k.y)};
    s.scale = {parent.scale.x * k.x, parent.scale.y * k.y};
    return s;
}

Rect ToScreen(const Space& space) {
    float x0 = space.offset.x + space.scale.x * space.rect.x;
    float x1 = space.offset.x + space.scale.x * (space.rect.x + space.rect.width);
    float y0 = space.offset.y + space.scale.y * space.rect.y;
    float y1 = space.offset.y + space.scale.y * (space.rect.y + space.rect.height);
    // A negative scale mirrors the rectangle; it still covers the same pixels.
    return {std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
}

} // namespace uilayout
} // namespace engine
