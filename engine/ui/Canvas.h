// The root of a UI hierarchy: lays out its children on a reference screen of 1080x1920 portrait pixels and
// scales that to the real screen, matching its width, its height or a blend of the two.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Canvas : public Component {
public:
    Vector2 referenceResolution{1080, 1920};
    // 0 matches the width, 1 the height; in between blends the two (logarithmically, so that doubling one
    // side and halving the other cancel out).
    float matchWidthOrHeight = 0.0f;
    // The screen in pixels; the front door sets it from its window.
    Vector2 screenSize{1080, 1920};
    // Canvases with a higher order are drawn, and hit, above the others.
    int sortingOrder = 0;

    // Screen pixels per reference pixel.
    float ScaleFactor() const;
    // The canvas's rectangle in reference pixels: the screen divided by the scale factor.
    Vector2 Size() const;

    // The enabled canvases on active objects, in the order they were enabled: of the current engine, or of
    // the one given.
    static const std::vector<Canvas*>& Enabled();
    static const std::vector<Canvas*>& Enabled(const Engine& engine);
    // Whether a canvas lies above this one's object (then this one lays out as a part of that one).
    bool IsNested() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
