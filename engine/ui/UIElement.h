// Something drawn on a canvas (an image, a text): a colour, and whether it catches pointer rays. Its area is
// the rectangle of the RectTransform on its object; without one it is never hit.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class UIElement : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;
};

} // namespace engine
