#include "framework/TweenCaseImageFade.h"

namespace ringfall {

TweenCaseImageFade::TweenCaseImageFade(TweenCell& cell, engine::Image* image, float resultValue)
    : TweenCaseFunction(cell, image, resultValue) {
    startValue = image->color.a;
}

void TweenCaseImageFade::Invoke() {
    tweenObject->color.a = engine::math::LerpUnclamped(startValue, resultValue, Interpolate(state));
}

void TweenCaseImageFade::DefaultComplete() {
    tweenObject->color.a = resultValue;
}

} // namespace ringfall
