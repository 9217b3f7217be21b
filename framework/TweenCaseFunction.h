// The base of tweens that animate one value of one target object from the value it holds when the tween is
// made (each subclass captures `startValue` in its constructor) to `resultValue`.
#pragma once

#include "framework/TweenCase.h"

namespace ringfall {

template <class T, class V> class TweenCaseFunction : public TweenCase {
public:
    T tweenObject;
    V startValue{};
    V resultValue;

protected:
    TweenCaseFunction(TweenCell& cell, Kind kind, T tweenObject, V resultValue)
        : TweenCase(cell, kind), tweenObject(tweenObject), resultValue(resultValue) {}
};

} // namespace ringfall
