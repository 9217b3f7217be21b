// A UI image: a colour with alpha and, for filled images, how much of it is shown. The data the game
// animates and reads; drawing belongs to the renderer.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Image : public Component {
public:
    enum class Type { Simple, Filled };

    Color color = Color::White();
    Type type = Type::Simple;
    // 0..1; values outside are clamped when set.
    float FillAmount() const { return fillAmount; }
    void SetFillAmount(float v) { fillAmount = math::Clamp01(v); }
    bool raycastTarget = true;

private:
    float fillAmount = 1.0f;
};

} // namespace engine
