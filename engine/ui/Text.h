// A UI text: the string (UTF-8), its colour, font size and alignment inside its rectangle. The glyphs come
// from the font atlas baked at start (the default font unless the text names one); laying them out for
// drawing belongs to the renderer. Lines break only at '\n'.
#pragma once

#include <string>

#include "engine/ui/UIElement.h"

namespace engine {

class Font;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public UIElement {
public:
    Text() { color = Color(0.2f, 0.2f, 0.2f, 1.0f); }

    std::string text;
    // The line height in the canvas's reference pixels.
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    // Not owned; null uses Font::Default().
    const Font* font = nullptr;

    // The font this text is measured and drawn with: its own, else the default; null when neither exists.
    const Font* EffectiveFont() const;

    // The width the text needs on one line, in the canvas's reference pixels, from the font's advances and
    // kerning at `fontSize` (the widest line when it has several). 0 when no font is loaded, with a warning
    // in the log the first time.
    float PreferredWidth() const;
};

} // namespace engine
