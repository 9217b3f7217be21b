// A button: raises onClick when the pointer is pressed and released over it (over a UI element on its
// object or below it), as the event system sees it.
#pragma once

#include "engine/Component.h"
#include "engine/Delegate.h"

namespace engine {

class Button : public Component {
public:
    bool interactable = true;
    Multicast<> onClick;

    // What a completed press does: onClick, when the button is active, enabled and interactable.
    void Click();

protected:
    void OnDisable() override;
};

} // namespace engine
