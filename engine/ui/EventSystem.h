// Pointer rays into the UI, and the component that turns presses and releases over buttons into clicks.
// The ray casts work without an event system in the scene; clicks need one.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Button;
class UIElement;

struct RaycastResult {
    UIElement* element = nullptr;
    int sortingOrder = 0; // of its canvas
    int canvasIndex = 0;  // its canvas's place among the enabled canvases
    int depth = 0;        // drawing order within the canvas: parents before children, siblings in order
};

class EventSystem : public Component {
public:
    // The event system enabled last, while it stays enabled; null when there is none. Of the current engine,
    // or of the one given.
    static EventSystem* Current();
    static EventSystem* Current(const Engine& engine);

    // The ray casts look at the canvases of the current engine.
    // Every enabled UI element with raycastTarget, on an active object under a canvas, whose rectangle holds
    // the screen point; topmost first. `results` is cleared first. Returns how many.
    static int RaycastAll(Vector2 screenPosition, std::vector<RaycastResult>& results);
    static bool IsPointerOverUI(Vector2 screenPosition);
    // The button that a press at the point goes to: the first enabled button on the topmost element's object
    // or above it; null when the topmost element belongs to none.
    static Button* ButtonAt(Vector2 screenPosition);

    // The button pressed and not yet released, if any.
    Button* PressedButton() const { return pressed; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    friend class Button;
    Button* pressed = nullptr;
};

} // namespace engine
