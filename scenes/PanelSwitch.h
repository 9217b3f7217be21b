// Designer glue for buttons that open or close a panel: a button's click calls Open or Close on this
// component, which switches its target object on or off.
#pragma once

#include "engine/Component.h"
#include "engine/SceneObject.h"

namespace ringfall {

class PanelSwitch : public engine::Component {
public:
    engine::SceneObject* target = nullptr;

    void Open() { target->SetActive(true); }
    void Close() { target->SetActive(false); }
};

} // namespace ringfall
