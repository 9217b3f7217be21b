#include "engine/ui/Button.h"

#include "engine/ui/EventSystem.h"

namespace engine {

void Button::Click() {
    if (interactable && IsActiveAndEnabled()) {
        onClick.Invoke();
    }
}

// A button that goes away while pressed cannot be clicked by the release, even if another one later takes
// its place under the pointer.
void Button::OnDisable() {
    EventSystem* events = EventSystem::Current(GetEngine());
    if (events != nullptr && events->pressed == this) {
        events->pressed = nullptr;
    }
}

} // namespace engine
