// A UI widget that shows a texture stretched over its rectangle, tinted by its colour.
#pragma once

#include "engine/Texture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIElement.h"

namespace engine {

class RawImage : public UIElement {
public:
    // Not owned; nothing is drawn while it is null.
    const Texture* texture = nullptr;
    // The part of the texture shown, in texture coordinates.
    Rect uvRect{0, 0, 1, 1};
};

} // namespace engine
