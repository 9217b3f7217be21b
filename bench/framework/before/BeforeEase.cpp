// The old curve cache (see BeforeTween.h), in a file of its own as it was.
#include <array>
#include <optional>

#include "bench/framework/before/BeforeTween.h"
#include "framework/EaseCurves.h"

namespace before {

namespace {
float FallbackCurve(float p) {
    return p;
}

std::array<std::optional<ringfall::EaseFunction>, ringfall::Ease::TYPE_COUNT + 1> cache{};

ringfall::EaseFunction::Curve CurveFor(ringfall::Ease::Type ease) {
    int value = static_cast<int>(ease);
    return value >= 0 && value < ringfall::Ease::TYPE_COUNT ? ringfall::curves::ALL[value] : &FallbackCurve;
}
} // namespace

const ringfall::EaseFunction& GetFunction(ringfall::Ease::Type ease) {
    int value = static_cast<int>(ease);
    bool known = value >= 0 && value < ringfall::Ease::TYPE_COUNT;
    std::optional<ringfall::EaseFunction>& slot = cache[known ? value : ringfall::Ease::TYPE_COUNT];
    if (!slot) {
        slot.emplace(known ? CurveFor(ease) : &FallbackCurve);
    }
    return *slot;
}

} // namespace before
