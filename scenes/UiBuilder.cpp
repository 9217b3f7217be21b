/*
 * Builds the UI's objects out of one another: a child object gets its rectangle in Group, and
 * panels, icons and labels add their drawing component on top of that. A button is a panel with a
 * label laid over its face. A Place carries the layout through all of them, and Panel also reads
 * from it whether the rectangle has a size of its own or fills its parent, which decides its
 * corners and shadow. ButtonIcon works on a finished button and finds the label by the name that
 * Button gave it, so the two must agree on that name.
 */
#include "scenes/UiBuilder.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"

namespace ringfall::ui {

// Both anchors are the same point, so the size beyond their span is the whole size; Panel
// recognises a sized rectangle by these equal anchors.
Place At(float anchorX, float anchorY, float x, float y, float width, float height) {
    return {{anchorX, anchorY}, {anchorX, anchorY}, {x, y}, {width, height}, true};
}

// The anchors span the parent and add nothing to it, so the rectangle follows the parent's size.
// The zero size is also what makes Panel copy the parent's corners.
Place Fill() {
    return {{0, 0}, {1, 1}, {0, 0}, {0, 0}, false};
}

engine::RectTransform& UiBuilder::Rect(engine::SceneObject& o, const Place& place) {
    auto& r = o.AddComponent<engine::RectTransform>();
    r.anchorMin = place.anchorMin;
    r.anchorMax = place.anchorMax;
    r.anchoredPosition = place.position;
    r.sizeDelta = place.size;
    r.insideSafeArea = place.insideSafeArea;
    return r;
}

engine::SceneObject& UiBuilder::Canvas(const std::string& name, int sortingOrder, bool active) {
    auto& o = engine.CreateObject(name, nullptr, active);
    auto& canvas = o.AddComponent<engine::Canvas>();
    // One uniform scale that fits the whole reference on any shape: a tall phone gains room above and below,
    // a wide window at the sides, and the widgets anchored to the edges move out to them.
    canvas.matchByShape = true;
    canvas.sortingOrder = sortingOrder;
    return o;
}

engine::SceneObject& UiBuilder::Group(const std::string& name, engine::SceneObject& parent,
                                      const Place& place, bool active) {
    auto& o = engine.CreateObject(name, &parent.GetTransform(), active);
    Rect(o, place);
    return o;
}

engine::SceneObject& UiBuilder::Panel(const std::string& name, engine::SceneObject& parent,
                                      const Place& place, engine::Color color, bool active,
                                      bool blocksInput) {
    auto& o = Group(name, parent, place, active);
    auto& image = o.AddComponent<engine::Image>();
    image.color = color;
    image.raycastTarget = blocksInput;
    const bool sized = place.anchorMin.x == place.anchorMax.x && place.anchorMin.y == place.anchorMax.y;
    if (sized) {
        // A 400 x 60 panel gets a radius of min(36, 30) = 30, a full pill; at 400 x 200 the cap of
        // 36 holds.
        image.cornerRadius = std::min(shape::CORNER, std::min(place.size.x, place.size.y) * 0.5f);
        // CARD, with alpha 1, casts a shadow; PLATE, with 0.8, stays below the 0.9 limit and gets
        // none.
        image.shadowSize = color.a >= shape::SHADOW_ALPHA ? shape::SHADOW : 0;
    } else if (place.size.x == 0 && place.size.y == 0) {
        // Filling its parent: a bar's fill or a button's face keeps the corners of what it fills.
        if (const auto* under = parent.GetComponent<engine::Image>()) {
            // The radius is copied once, so the parent must have its corners before the child is
            // built. A parent without an Image leaves the child's radius as it was.
            image.cornerRadius = under->cornerRadius;
        }
    }
    return o;
}

engine::RawImage& UiBuilder::Icon(const std::string& name, engine::SceneObject& parent, const Place& place,
                                  ui::Icon icon, engine::Color tint, bool active) {
    auto& image = Group(name, parent, place, active).AddComponent<engine::RawImage>();
    image.texture = &IconAtlas();
    image.uvRect = IconUv(icon);
    image.color = tint;
    image.raycastTarget = false;
    return image;
}

engine::Text& UiBuilder::Label(const std::string& name, engine::SceneObject& parent, const Place& place,
                               const std::string& text, int fontSize, engine::Color color,
                               engine::TextAnchor alignment, bool active) {
    auto& o = Group(name, parent, place, active);
    auto& label = o.AddComponent<engine::Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.color = color;
    label.alignment = alignment;
    label.raycastTarget = false;
    return label;
}

engine::Button& UiBuilder::Button(const std::string& name, engine::SceneObject& parent, const Place& place,
                                  const std::string& label, engine::Color color, engine::Color labelColor,
                                  engine::Delegate<void()> onClick, bool active, int fontSize) {
    // The face is the part that catches the pointer; the label above it does not, so a press on
    // the text still reaches the button.
    auto& o = Panel(name, parent, place, color, active, true);
    auto& button = o.AddComponent<engine::Button>();
    button.onClick += onClick;
    Label(name + "Label", o, Fill(), label, fontSize, labelColor);
    return button;
}

engine::RawImage& UiBuilder::ButtonIcon(engine::Button& button, ui::Icon icon, engine::Color tint) {
    // This is the button's real height only when it was placed with a size of its own, as At does;
    // stretched vertically, sizeDelta.y would be just the excess over the anchors' span. A height
    // of 200 gives a side of 92 and a margin of 32.
    const float height = button.GetComponent<engine::RectTransform>()->sizeDelta.y;
    const float side = height * 0.46f;
    const float margin = height * 0.16f;
    // The label keeps the rest of the face, so the two never overlap.
    if (engine::Transform* label = button.GetTransform().Find(button.Object().name + "Label")) {
        auto* rect = label->Object().GetComponent<engine::RectTransform>();
        const float room = margin + side;
        // Narrowing by the room and shifting by half of it moves the left edge and leaves the
        // right one in place, given a centred pivot: with room 124, the width drops by 124 and the
        // centre moves 62 to the right. The change is relative, so a second icon on the same
        // button would narrow the label again.
        rect->sizeDelta.x -= room;
        rect->anchoredPosition.x += room * 0.5f;
    }
    return Icon(button.Object().name + "Icon", button.Object(),
                At(0, 0.5f, margin + side * 0.5f, 0, side, side), icon, tint);
}

} // namespace ringfall::ui
