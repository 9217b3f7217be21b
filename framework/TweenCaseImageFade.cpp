/*
 * Animates an image's alpha: each step writes an interpolated value, and completion then writes
 * the end value itself, free of rounding.
 */
#include "framework/TweenCaseImageFade.h"

namespace ringfall {

TweenCaseImageFade::TweenCaseImageFade(TweenCell& cell, engine::Image* image, float resultValue)
    : TweenCaseFunction(cell, Kind::ImageFade, image, resultValue) {
    startValue = image->color.a;
    // Comes after the capture above, because SetLerp reads the start value during this call.
    SetLerp(image, &startValue, &this->resultValue, 1);
}

void TweenCaseImageFade::Invoke() {
    tweenObject->color.a = engine::math::LerpUnclamped(startValue, resultValue, Interpolate(State()));
}

void TweenCaseImageFade::DefaultComplete() {
    tweenObject->color.a = resultValue;
}

} // namespace ringfall
