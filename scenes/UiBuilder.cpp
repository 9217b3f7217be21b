#include "scenes/UiBuilder.h"

#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace ringfall::ui {

Place At(float anchorX, float anchorY, float x, float y, float width, float height) {
    return {{anchorX, anchorY}, {anchorX, anchorY}, {x, y}, {width, height}, true};
}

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
    return o;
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
    auto& o = Panel(name, parent, place, color, active, true);
    auto& button = o.AddComponent<engine::Button>();
    button.onClick += onClick;
    Label(name + "Label", o, Fill(), label, fontSize, labelColor);
    return button;
}

} // namespace ringfall::ui
