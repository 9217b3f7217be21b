// The easing curves that shape a tween's progress: each maps progress p (0 at the start, 1 at the end) to the
// factor fed into an unclamped interpolation, so curves that leave 0..1 make the animated value overshoot.
#pragma once

#include <array>
#include <optional>

#include "framework/EaseFunction.h"

namespace ringfall {

class Ease {
public:
    // Values 0 to 30; the names are the ones the tween code and the designers use.
    enum class Type : int {
        Linear = 0,
        QuadIn = 1,
        QuadOut = 2,
        QuadOutIn = 3,
        CubicIn = 4,
        CubicOut = 5,
        CubicInOut = 6,
        QuartIn = 7,
        QuartOut = 8,
        QuartInOut = 9,
        QuintIn = 10,
        QuintOut = 11,
        QuintInOut = 12,
        SineIn = 13,
        SineOut = 14,
        SineInOut = 15,
        CircIn = 16,
        CircOut = 17,
        CircInOut = 18,
        ExpoIn = 19,
        ExpoOut = 20,
        ExpoInOut = 21,
        ElasticIn = 22,
        ElasticOut = 23,
        ElastinInOut = 24,
        BackIn = 25,
        BackOut = 26,
        BackInOut = 27,
        BounceIn = 28,
        BounceOut = 29,
        BounceInOut = 30,
    };

    static constexpr int TYPE_COUNT = 31;

    // The curve for `ease`, made on the first request and handed out as the same object afterwards. A value
    // outside the enumeration gets the linear curve through a cache slot of its own.
    static const EaseFunction& GetFunction(Type ease);

private:
    static EaseFunction::Curve CurveFor(Type ease);

    // One slot per curve and one for values outside the enumeration; filled on demand, never cleared.
    static std::array<std::optional<EaseFunction>, TYPE_COUNT + 1> cache;
};

} // namespace ringfall
