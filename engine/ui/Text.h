// A UI text: the string, its colour and font size. Laying out and drawing the glyphs belongs to the renderer.
#pragma once

#include <string>

#include "engine/ui/UIElement.h"

namespace engine {

class Text : public UIElement {
public:
    Text() { color = Color(0.2f, 0.2f, 0.2f, 1.0f); }

    std::string text;
    int fontSize = 14;
};

} // namespace engine
