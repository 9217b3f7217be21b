// The shop panel's opening: hides the panel's offer objects each time it opens, records that the shop has
// been seen, and offers the shop views' one-shot interstitial to a button.
#pragma once

#include <vector>

#include "engine/Component.h"

namespace engine {
class SceneObject;
}

namespace ringfall {

class Shopnow : public engine::Component {
public:
    // Designer references: hidden in this order whenever the panel opens.
    std::vector<engine::SceneObject*> allaoofers;

    // Button.
    void isads();

protected:
    void OnEnable() override;
};

} // namespace ringfall
