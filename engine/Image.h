// A UI image: a colour with alpha and, for filled images, how much of it is shown. The data the game
// animates and reads; drawing belongs to the renderer. Its colour and raycast flag are those of every UI
// element.
#pragma once

#include "engine/Math.h"
#include "engine/ui/UIElement.h"

namespace engine {

class Image : public UIElement {
public:
    enum class Type { Simple, Filled };

    Type type = Type::Simple;
    // 0..1; values outside are clamped when set.
    float FillAmount() const { return fillAmount; }
    void SetFillAmount(float v) { fillAmount = math::Clamp01(v); }

private:
    float fillAmount = 1.0f;
};

} // namespace engine
