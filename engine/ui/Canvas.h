// The root of a UI hierarchy: lays out its children on a reference screen of 1080x1920 portrait pixels and
// scales that uniformly to the real screen, matching its width, its height or a blend of the two.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/RectTransform.h"

namespace engine {

struct ScreenInsets;
struct ScreenState;

class Canvas : public Component {
public:
    Vector2 referenceResolution{1080, 1920};
    // 0 matches the width, 1 the height; in between blends the two (logarithmically, so that doubling one
    // side and halving the other cancel out).
    float matchWidthOrHeight = 0.0f;
    // Matches by the screen's shape instead: the width on a screen narrower than the reference, the height on
    // a wider one, so that the whole reference fits and the extra room lies along one side.
    bool matchByShape = false;
    // The screen in pixels and the insets of its safe area; while `followsScreen`, the engine sets both from
    // its screen at the start of every frame and when the canvas is enabled.
    Vector2 screenSize{1080, 1920};
    float safeTop = 0, safeRight = 0, safeBottom = 0, safeLeft = 0;
    bool followsScreen = true;
    // Canvases with a higher order are drawn, and hit, above the others.
    int sortingOrder = 0;

    // Screen pixels per reference pixel.
    float ScaleFactor() const;
    // The canvas's rectangle in reference pixels: the screen divided by the scale factor.
    Vector2 Size() const;
    // The part of that rectangle out of the insets, in reference pixels.
    Rect SafeRect() const;
    // Takes the screen's size and insets when it follows the screen.
    void FollowScreen(const ScreenState& screen);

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
