// A tween of a UI image's alpha; the colour itself is read on every write and kept.
#pragma once

#include "engine/Image.h"
#include "framework/TweenCaseFunction.h"

namespace ringfall {

class TweenCaseImageFade final : public TweenCaseFunction<engine::Image*, float> {
public:
    void Invoke() override;
    void DefaultComplete() override;

private:
    template <class T> friend class TweenPool;
    TweenCaseImageFade(TweenCell& cell, engine::Image* image, float resultValue);
};

} // namespace ringfall
