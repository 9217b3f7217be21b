// A tween of a plain float handed to a callback: the interpolated value on every step, then the exact end
// value, so the callback hears twice on the completing pass.
#pragma once

#include "framework/TweenCallback.h"
#include "framework/TweenCase.h"

namespace ringfall {

class TweenCaseFloat final : public TweenCase {
public:
    float startValue;
    float resultValue;
    TweenFloatCallback callback;

    void Invoke() override;
    void DefaultComplete() override;

private:
    template <class T> friend class TweenPool;
    TweenCaseFloat(TweenCell& cell, float startValue, float resultValue, const TweenFloatCallback& callback)
        : TweenCase(cell, Kind::Float), startValue(startValue), resultValue(resultValue), callback(callback) {
        SetLerp(&this->callback, &this->startValue, &this->resultValue, 1);
    }
    TweenCaseFloat(TweenCell& cell, float startValue, float resultValue,
                   TweenFloatCallback::Callback callback)
        : TweenCase(cell, Kind::Float), startValue(startValue), resultValue(resultValue), callback(callback) {
        SetLerp(&this->callback, &this->startValue, &this->resultValue, 1);
    }
};

} // namespace ringfall
