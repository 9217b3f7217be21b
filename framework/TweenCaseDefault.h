// A tween without a target: it only runs its completion callbacks once its time has passed (a delayed call).
#pragma once

#include "framework/TweenCase.h"

namespace ringfall {

class TweenCaseDefault final : public TweenCase {
public:
    void Invoke() override {}
    void DefaultComplete() override {}

private:
    template <class T> friend class TweenPool;
    explicit TweenCaseDefault(TweenCell& cell) : TweenCase(cell, Kind::Delay) {}
};

} // namespace ringfall
