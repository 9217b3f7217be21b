/*
 * Raises the callback with the eased value, or on completion with the exact result value.
 */
#include "framework/TweenCaseFloat.h"

#include "engine/Math.h"

namespace ringfall {

void TweenCaseFloat::Invoke() {
    callback.Invoke(engine::math::LerpUnclamped(startValue, resultValue, Interpolate(State())));
}

void TweenCaseFloat::DefaultComplete() {
    callback.Invoke(resultValue);
}

} // namespace ringfall
