// A UI image: a colour with alpha and, for filled images, how much of it is shown, with optional rounded
// corners and a soft drop shadow. The data the game animates and reads; drawing belongs to the renderer. Its
// colour and raycast flag are those of every UI element.
#pragma once

#include "engine/Math.h"
#include "engine/ui/UIElement.h"

namespace engine {

class Image : public UIElement {
public:
    enum class Type { Simple, Filled };

    Type type = Type::Simple;
    // In the canvas's reference pixels. The radius is held to half the shorter side when drawn; the shadow
    // falls below the image and fades out over `shadowSize` (0: none). Only the look: hit tests stay
    // rectangular.
    float cornerRadius = 0;
    float shadowSize = 0;
    // 0..1; values outside are clamped when set.
    float FillAmount() const { return fillAmount; }
    void SetFillAmount(float v) { fillAmount = math::Clamp01(v); }

private:
    float fillAmount = 1.0f;
};

} // namespace engine
