// The easing curves that shape a tween's progress: each maps progress p (0 at the start, 1 at the end) to the
// factor fed into an unclamped interpolation, so curves that leave 0..1 make the animated value overshoot.
#pragma once

#include <array>
#include <cstddef>

#include "framework/EaseFunction.h"

namespace ringfall {

namespace curves {
template <class M> struct TableOf;
}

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

    // The curve for `ease`, always the same object for the same curve. A value outside the enumeration gets
    // the linear curve through an object of its own. Inline, as every tween asks for one when it is made.
    static const EaseFunction& GetFunction(Type ease) {
        int value = static_cast<int>(ease);
        bool known = value >= 0 && value < TYPE_COUNT;
        return functions[static_cast<std::size_t>(known ? value : TYPE_COUNT)];
    }

private:
    // The table of curves that the tween pass runs over names the bounce curves too.
    template <class M> friend struct curves::TableOf;

    // The bounce curves. BounceEaseOut is four parabolic arcs that meet at 1 at 4/11, 8/11 and 0.9; every
    // arc is computed and one picked, which compiles to selects rather than branches on the progress of
    // tweens that run side by side.
    static float BounceEaseOut(float p) {
        float first = p * 121.0f * p * 0.0625f;
        float second = 9.075f * p * p - 9.9f * p + 3.4f;
        float third = 12.066482f * p * p - 19.635458f * p + 8.898061f;
        float fourth = 10.8f * p * p - 20.52f * p + 10.72f;
        float late = p < 0.9f ? third : fourth;
        float middle = p < 0.72727275f ? second : late;
        return p < 0.36363637f ? first : middle;
    }
    static float BounceEaseIn(float p) { return 1.0f - BounceEaseOut(1.0f - p); }
    static float BounceEaseInOut(float p) {
        if (p < 0.5f) {
            return 0.5f * (1.0f - BounceEaseOut(1.0f - 2.0f * p));
        }
        return 0.5f * BounceEaseOut(2.0f * p - 1.0f) + 0.5f;
    }

    // One per curve and one for values outside the enumeration, built before the program starts.
    static const std::array<EaseFunction, TYPE_COUNT + 1> functions;
};

} // namespace ringfall
