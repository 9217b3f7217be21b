/*
 * Flattens the object trees of the root canvases into one list of widgets by walking them depth
 * first. Each walk starts from its canvas's space, and every step down derives the child's space
 * from its parent's, so a rectangle needs only one conversion to reach screen pixels. Nothing is
 * kept between calls. Parent links are indexes into the returned list, so reordering or filtering
 * that list breaks them and IsAncestor with them.
 */
#include "engine/ui/WidgetList.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"

namespace engine {

const char* WidgetKindName(Widget::Kind kind) {
    switch (kind) {
    case Widget::Kind::Button:
        return "button";
    case Widget::Kind::Text:
        return "text";
    case Widget::Kind::Image:
        break;
    }
    return "image";
}

namespace {

// `space` must already be the object's own, not its parent's. `parent` is the index in `out` of
// the nearest listed widget above, or -1.
void Collect(const SceneObject& object, const uilayout::Space& space, int sortingOrder, int parent,
             std::vector<Widget>& out) {
    // Returning here drops the whole subtree, not just this object.
    if (!object.ActiveInHierarchy() || object.IsDestroyed()) {
        return;
    }
    int here = parent;
    if (object.GetComponent<RectTransform>() != nullptr) {
        const Rect r = uilayout::ToScreen(space);
        const auto* button = object.GetComponent<Button>();
        const Text* text = nullptr;
        bool drawn = false;
        bool blocks = false;
        float alpha = 0;
        for (const auto& component : object.Components()) {
            const auto* element = dynamic_cast<const UIElement*>(component.get());
            // An element skipped here adds nothing to drawing, blocking or alpha, so a fully
            // transparent image does not make its object a widget.
            if (element == nullptr || !element->IsActiveAndEnabled() || !(element->color.a > 0)) {
                continue;
            }
            if (const auto* t = dynamic_cast<const Text*>(element)) {
                if (!t->text.empty() && t->fontSize > 0) {
                    text = t;
                    drawn = true;
                }
            } else if (const auto* raw = dynamic_cast<const RawImage*>(element)) {
                drawn = drawn || raw->texture != nullptr;
            } else {
                drawn = true;
            }
            blocks = blocks || element->raycastTarget;
            alpha = std::max(alpha, element->color.a);
        }
        const bool isButton = button != nullptr && button->IsActiveAndEnabled();
        // A button is listed even when nothing on its object is drawn; its alpha may then be 0.
        if ((drawn || isButton) && r.width > 0 && r.height > 0) {
            Widget w;
            w.name = object.name;
            w.kind = isButton ? Widget::Kind::Button
                              : (text != nullptr ? Widget::Kind::Text : Widget::Kind::Image);
            w.rect = r;
            w.sortingOrder = sortingOrder;
            w.parent = parent;
            w.blocksInput = blocks;
            w.alpha = alpha;
            const Transform* up = object.GetTransform().Parent();
            w.group = up != nullptr ? static_cast<const void*>(&up->Object()) : nullptr;
            if (text != nullptr) {
                // As the renderer lays it out: the line height scaled by the canvas and the object's scale.
                const float scaleX = std::abs(space.scale.x), scaleY = std::abs(space.scale.y);
                const float size = static_cast<float>(text->fontSize);
                w.fontSize = size * scaleY;
                w.text = text->text;
                w.textWidth = text->PreferredWidth() * scaleX;
                std::size_t lines =
                    1 + static_cast<std::size_t>(std::count(text->text.begin(), text->text.end(), '\n'));
                const Font* font = text->EffectiveFont();
                const float gap = font != nullptr ? font->LineGap() : 0.0f;
                // The first line takes one line height and each further one adds the gap too:
                // three lines at 20 pixels with a gap of 0.1 take 20 + 2 * 1.1 * 20 = 64.
                w.textHeight = w.fontSize + static_cast<float>(lines - 1) * (1.0f + gap) * w.fontSize;
            }
            // The index is taken before the push, so it is the new widget's own. An object that is
            // not listed leaves `here` alone, and its children link to the widget above it.
            here = static_cast<int>(out.size());
            out.push_back(std::move(w));
        }
    }
    for (const Transform* child : object.GetTransform().Children()) {
        Collect(child->Object(), uilayout::ChildSpace(space, child->Object()), sortingOrder, here, out);
    }
}

} // namespace

std::vector<Widget> VisibleWidgets(const Engine& engine) {
    // Root canvases by sorting order, equal orders in their enabling order, as they are drawn.
    std::vector<const Canvas*> canvases;
    for (const Canvas* c : Canvas::Enabled(engine)) {
        // Nested canvases are left out because the walk from their root reaches them as children;
        // starting from them too would list their widgets twice.
        if (!c->IsNested()) {
            canvases.push_back(c);
        }
    }
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<Widget> out;
    for (const Canvas* canvas : canvases) {
        if (canvas->screenSize.x > 0 && canvas->screenSize.y > 0) {
            Collect(canvas->Object(), uilayout::CanvasSpace(*canvas), canvas->sortingOrder, -1, out);
        }
    }
    return out;
}

bool IsAncestor(const std::vector<Widget>& widgets, int ancestor, int index) {
    // `index` must be valid in the list. A parent is pushed before its children, so the indexes
    // fall at each step until -1 ends the walk. A widget does not count as its own ancestor.
    for (int i = widgets[static_cast<std::size_t>(index)].parent; i >= 0;
         i = widgets[static_cast<std::size_t>(i)].parent) {
        if (i == ancestor) {
            return true;
        }
    }
    return false;
}

} // namespace engine
