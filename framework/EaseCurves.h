// The easing curves as inline functions, one per Ease::Type value: the tween pass instantiates its loop on
// each of them, and Ease::GetFunction hands out pointers to the same functions, so both give the same bits.
#pragma once

#include <cmath>

#include "engine/Math.h"
#include "framework/Ease.h"

namespace ringfall::curves {

// Single-precision values of pi/2, pi and 13*pi/2; every curve is computed in float.
inline constexpr float HALF_PI = 1.5707964f;
inline constexpr float PI = 3.1415927f;
inline constexpr float ELASTIC_FREQUENCY = 20.420353f;

inline float Linear(float p) {
    return p;
}
inline float QuadIn(float p) {
    return p * p;
}
inline float QuadOut(float p) {
    return -(p - 2.0f) * p;
}
// The curves in two or more pieces compute every polynomial piece and then pick one, with the same
// operations as when only the piece in use is computed: the pick compiles to a select, where a branch on
// the progress of tweens that run side by side would often be mispredicted.
inline float QuadOutIn(float p) {
    float low = 2.0f * p * p;
    float high = -2.0f * p * p + 4.0f * p - 1.0f;
    return p < 0.5f ? low : high;
}
inline float CubicIn(float p) {
    return p * p * p;
}
inline float CubicOut(float p) {
    float f = p - 1.0f;
    return f * f * f + 1.0f;
}
inline float CubicInOut(float p) {
    float low = 4.0f * p * p * p;
    float f = 2.0f * p - 2.0f;
    float high = 0.5f * f * f * f + 1.0f;
    return p < 0.5f ? low : high;
}
inline float QuartIn(float p) {
    return p * p * p * p;
}
inline float QuartOut(float p) {
    float f = p - 1.0f;
    return f * f * f * (1.0f - p) + 1.0f;
}
inline float QuartInOut(float p) {
    float low = 8.0f * p * p * p * p;
    float f = p - 1.0f;
    float high = -8.0f * f * f * f * f + 1.0f;
    return p < 0.5f ? low : high;
}
inline float QuintIn(float p) {
    return p * p * p * p * p;
}
inline float QuintOut(float p) {
    float f = p - 1.0f;
    return f * f * f * f * f + 1.0f;
}
inline float QuintInOut(float p) {
    float low = 16.0f * p * p * p * p * p;
    float f = 2.0f * p - 2.0f;
    float high = 0.5f * f * f * f * f * f + 1.0f;
    return p < 0.5f ? low : high;
}
inline float SineIn(float p) {
    return engine::math::Sin((p - 1.0f) * HALF_PI) + 1.0f;
}
inline float SineOut(float p) {
    return engine::math::Sin(p * HALF_PI);
}
inline float SineInOut(float p) {
    return 0.5f * (1.0f - engine::math::Cos(p * PI));
}
inline float CircIn(float p) {
    return 1.0f - std::sqrt(1.0f - p * p);
}
inline float CircOut(float p) {
    return std::sqrt((2.0f - p) * p);
}
inline float CircInOut(float p) {
    if (p < 0.5f) {
        return 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * p * p));
    }
    return 0.5f * (std::sqrt(-(2.0f * p - 3.0f) * (2.0f * p - 1.0f)) + 1.0f);
}
inline float ExpoIn(float p) {
    return p == 0.0f ? p : engine::math::Exp2(10.0f * (p - 1.0f));
}
inline float ExpoOut(float p) {
    return p == 1.0f ? 1.0f : 1.0f - engine::math::Exp2(-10.0f * p);
}
inline float ExpoInOut(float p) {
    if (p == 0.0f || p == 1.0f) {
        return p;
    }
    if (p < 0.5f) {
        return 0.5f * engine::math::Exp2(20.0f * p - 10.0f);
    }
    return 1.0f - 0.5f * engine::math::Exp2(10.0f - 20.0f * p);
}
inline float ElasticIn(float p) {
    return engine::math::Sin(ELASTIC_FREQUENCY * p) * engine::math::Exp2(10.0f * (p - 1.0f));
}
inline float ElasticOut(float p) {
    return engine::math::Sin(-ELASTIC_FREQUENCY * (p + 1.0f)) * engine::math::Exp2(-10.0f * p) + 1.0f;
}
inline float ElasticInOut(float p) {
    float f = 2.0f * p;
    if (p < 0.5f) {
        return 0.5f * engine::math::Sin(ELASTIC_FREQUENCY * f) * engine::math::Exp2(10.0f * (f - 1.0f));
    }
    return 0.5f *
           (engine::math::Sin(-ELASTIC_FREQUENCY * f) * engine::math::Exp2(-10.0f * (f - 1.0f)) + 2.0f);
}
inline float BackIn(float p) {
    return p * p * p - p * engine::math::Sin(p * PI);
}
inline float BackOut(float p) {
    float f = 1.0f - p;
    return f * engine::math::Sin(f * PI) - f * f * f + 1.0f;
}
inline float BackInOut(float p) {
    if (p < 0.5f) {
        float f = 2.0f * p;
        return 0.5f * (f * f * f - f * engine::math::Sin(f * PI));
    }
    float f = 2.0f - 2.0f * p;
    return 0.5f * (f * engine::math::Sin(f * PI) - f * f * f + 1.0f) + 0.5f;
}
using Curve = float (*)(float p);

// Indexed by the Ease::Type value. The bounce curves are Ease's own; the table may name them because the
// tween pass instantiates its loop on every entry.
struct Table {
    static constexpr Curve ALL[] = {Linear,
                                    QuadIn,
                                    QuadOut,
                                    QuadOutIn,
                                    CubicIn,
                                    CubicOut,
                                    CubicInOut,
                                    QuartIn,
                                    QuartOut,
                                    QuartInOut,
                                    QuintIn,
                                    QuintOut,
                                    QuintInOut,
                                    SineIn,
                                    SineOut,
                                    SineInOut,
                                    CircIn,
                                    CircOut,
                                    CircInOut,
                                    ExpoIn,
                                    ExpoOut,
                                    ExpoInOut,
                                    ElasticIn,
                                    ElasticOut,
                                    ElasticInOut,
                                    BackIn,
                                    BackOut,
                                    BackInOut,
                                    Ease::BounceEaseIn,
                                    Ease::BounceEaseOut,
                                    Ease::BounceEaseInOut};
};
inline constexpr const auto& ALL = Table::ALL;
inline constexpr int COUNT = static_cast<int>(sizeof(ALL) / sizeof(ALL[0]));

} // namespace ringfall::curves
