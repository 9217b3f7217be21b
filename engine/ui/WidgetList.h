// Every visible UI widget as it stands on the screen: its object's name, what it is, its rectangle in screen
// pixels and, for a text, its size and the size of the block its glyphs take. What the state file reports and
// what a layout check judges, without reading pixels.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/RectTransform.h"

namespace engine {

class Engine;

struct Widget {
    enum class Kind { Button, Text, Image };
    std::string name;
    Kind kind = Kind::Image;
    Rect rect;                   // on the screen, pixels, origin at the bottom left
    int sortingOrder = 0;        // of its canvas
    int parent = -1;             // the index of the nearest widget above it in its hierarchy, -1 for none
    float fontSize = 0;          // text: the line height in pixels
    float textWidth = 0;         // text: the widest line, pixels
    float textHeight = 0;        // text: the block of its lines, pixels
    std::string text;            // text: what it says
    bool blocksInput = false;    // whether it catches the pointer (a button, a backdrop that blocks)
    float alpha = 0;             // the most opaque of its drawn elements
    const void* group = nullptr; // the object it lies in (its siblings share it)
};

const char* WidgetKindName(Widget::Kind kind);

// The widgets of the engine's enabled root canvases, canvases in drawing order and each hierarchy parents
// first. A widget is an object with a rectangle of its own and a drawn element on it (an image or raw image
// with colour, a text with a string) or a button; a fully transparent one or one of no area is left out.
std::vector<Widget> VisibleWidgets(const Engine& engine);

// Whether `ancestor` lies above `index` in the list's hierarchy.
bool IsAncestor(const std::vector<Widget>& widgets, int ancestor, int index);

} // namespace engine
