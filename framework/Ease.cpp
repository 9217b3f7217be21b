#include "framework/Ease.h"

#include <utility>

#include "framework/EaseCurves.h"

namespace ringfall {

namespace {
static_assert(curves::COUNT == Ease::TYPE_COUNT, "one curve per easing type");

// Gives the same values as the linear curve, but is a function of its own: values outside the enumeration
// get an EaseFunction of their own.
float FallbackCurve(float p) {
    return p;
}

template <std::size_t... I>
constexpr std::array<EaseFunction, Ease::TYPE_COUNT + 1> Functions(std::index_sequence<I...>) {
    return {EaseFunction(curves::ALL[I])..., EaseFunction(&FallbackCurve)};
}
} // namespace

constinit const std::array<EaseFunction, Ease::TYPE_COUNT + 1> Ease::functions =
    Functions(std::make_index_sequence<Ease::TYPE_COUNT>{});

} // namespace ringfall
