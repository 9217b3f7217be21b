#include "framework/Ease.h"

#include "framework/EaseCurves.h"

namespace ringfall {

namespace {
static_assert(curves::COUNT == Ease::TYPE_COUNT, "one curve per easing type");

// Gives the same values as the linear curve, but is a function of its own: values outside the enumeration
// get an EaseFunction of their own.
float FallbackCurve(float p) {
    return p;
}
} // namespace

std::array<std::optional<EaseFunction>, Ease::TYPE_COUNT + 1> Ease::cache{};

const EaseFunction& Ease::GetFunction(Type ease) {
    int value = static_cast<int>(ease);
    bool known = value >= 0 && value < TYPE_COUNT;
    std::optional<EaseFunction>& slot = cache[known ? value : TYPE_COUNT];
    if (!slot) {
        slot.emplace(known ? CurveFor(ease) : &FallbackCurve);
    }
    return *slot;
}

EaseFunction::Curve Ease::CurveFor(Type ease) {
    int value = static_cast<int>(ease);
    return value >= 0 && value < TYPE_COUNT ? curves::ALL[value] : &FallbackCurve;
}

} // namespace ringfall
