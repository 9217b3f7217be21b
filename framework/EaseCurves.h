// The easing curves as inline functions, one per Ease::Type value: the tween pass instantiates its loop on
// each of them, and Ease::GetFunction hands out pointers to the same functions, so both give the same bits.
//
// The curves that take a sine, a cosine or a power of two are templates on where those come from: `Math`
// (engine::math's own functions, for any progress) or `UnitMath` (their inline cores, valid for every
// argument these curves make from a progress in [0, 1], where they give the same bits). The pass runs the
// UnitMath forms over progress it has clamped to [0, 1]; there they inline and run side by side.
#pragma once

#include <cmath>

#include "engine/Math.h"
#include "engine/MathKernels.h"
#include "framework/Ease.h"

namespace ringfall::curves {

struct Math {
    static float Sin(float x) { return engine::math::Sin(x); }
    static float Cos(float x) { return engine::math::Cos(x); }
    static float Exp2(float x) { return engine::math::Exp2(x); }
};
// For |x| below 2^28 radians and powers in [-151, 128): the curves' arguments stay within [-41, 41] and
// [-20, 10] for progress in [0, 1].
struct UnitMath {
    static float Sin(float x) { return engine::math::kernels::SinNear(x); }
    static float Cos(float x) { return engine::math::kernels::CosNear(x); }
    static float Exp2(float x) { return engine::math::kernels::Exp2Near(x); }
};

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
template <class M = Math> inline float SineIn(float p) {
    return M::Sin((p - 1.0f) * HALF_PI) + 1.0f;
}
template <class M = Math> inline float SineOut(float p) {
    return M::Sin(p * HALF_PI);
}
template <class M = Math> inline float SineInOut(float p) {
    return 0.5f * (1.0f - M::Cos(p * PI));
}
inline float CircIn(float p) {
    return 1.0f - std::sqrt(1.0f - p * p);
}
inline float CircOut(float p) {
    return std::sqrt((2.0f - p) * p);
}
inline float CircInOut(float p) {
    float low = 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * p * p));
    float high = 0.5f * (std::sqrt(-(2.0f * p - 3.0f) * (2.0f * p - 1.0f)) + 1.0f);
    return p < 0.5f ? low : high;
}
template <class M = Math> inline float ExpoIn(float p) {
    return p == 0.0f ? p : M::Exp2(10.0f * (p - 1.0f));
}
template <class M = Math> inline float ExpoOut(float p) {
    return p == 1.0f ? 1.0f : 1.0f - M::Exp2(-10.0f * p);
}
// The two-piece curves with a sine or a power pick the argument of the piece in use first and take one sine
// and one power: the same operations as the piece alone, at half the cost of computing both pieces.
template <class M = Math> inline float ExpoInOut(float p) {
    bool low = p < 0.5f;
    float power = M::Exp2(low ? 20.0f * p - 10.0f : 10.0f - 20.0f * p);
    float eased = low ? 0.5f * power : 1.0f - 0.5f * power;
    return p == 0.0f || p == 1.0f ? p : eased;
}
template <class M = Math> inline float ElasticIn(float p) {
    return M::Sin(ELASTIC_FREQUENCY * p) * M::Exp2(10.0f * (p - 1.0f));
}
template <class M = Math> inline float ElasticOut(float p) {
    return M::Sin(-ELASTIC_FREQUENCY * (p + 1.0f)) * M::Exp2(-10.0f * p) + 1.0f;
}
template <class M = Math> inline float ElasticInOut(float p) {
    float f = 2.0f * p;
    bool low = p < 0.5f;
    float sine = M::Sin(low ? ELASTIC_FREQUENCY * f : -ELASTIC_FREQUENCY * f);
    float power = M::Exp2(low ? 10.0f * (f - 1.0f) : -10.0f * (f - 1.0f));
    return low ? 0.5f * sine * power : 0.5f * (sine * power + 2.0f);
}
template <class M = Math> inline float BackIn(float p) {
    return p * p * p - p * M::Sin(p * PI);
}
template <class M = Math> inline float BackOut(float p) {
    float f = 1.0f - p;
    return f * M::Sin(f * PI) - f * f * f + 1.0f;
}
template <class M = Math> inline float BackInOut(float p) {
    bool low = p < 0.5f;
    float f = low ? 2.0f * p : 2.0f - 2.0f * p;
    float sine = M::Sin(f * PI);
    return low ? 0.5f * (f * f * f - f * sine) : 0.5f * (f * sine - f * f * f + 1.0f) + 0.5f;
}
using Curve = float (*)(float p);

// Indexed by the Ease::Type value, with the curves' math as `M`. The bounce curves are Ease's own; the table
// may name them because the tween pass instantiates its loop on every entry.
template <class M> struct TableOf {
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
                                    SineIn<M>,
                                    SineOut<M>,
                                    SineInOut<M>,
                                    CircIn,
                                    CircOut,
                                    CircInOut,
                                    ExpoIn<M>,
                                    ExpoOut<M>,
                                    ExpoInOut<M>,
                                    ElasticIn<M>,
                                    ElasticOut<M>,
                                    ElasticInOut<M>,
                                    BackIn<M>,
                                    BackOut<M>,
                                    BackInOut<M>,
                                    Ease::BounceEaseIn,
                                    Ease::BounceEaseOut,
                                    Ease::BounceEaseInOut};
};
struct Table : TableOf<Math> {};
// Every curve for any progress.
inline constexpr const auto& ALL = Table::ALL;
// The same curves for progress in [0, 1] only.
inline constexpr const auto& UNIT = TableOf<UnitMath>::ALL;
inline constexpr int COUNT = static_cast<int>(sizeof(ALL) / sizeof(ALL[0]));

} // namespace ringfall::curves
