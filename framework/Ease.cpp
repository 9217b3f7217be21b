#include "framework/Ease.h"

#include <cmath>

namespace ringfall {

namespace {
// Single-precision values of pi/2, pi and 13*pi/2; every curve is computed in float.
constexpr float HALF_PI = 1.5707964f;
constexpr float PI = 3.1415927f;
constexpr float ELASTIC_FREQUENCY = 20.420353f;

float LinearCurve(float p) {
    return p;
}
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

float Ease::BounceEaseOut(float p) {
    // Four parabolic arcs that meet at 1 at 4/11, 8/11 and 0.9.
    if (p < 0.36363637f) {
        return p * 121.0f * p * 0.0625f;
    }
    if (p < 0.72727275f) {
        return 9.075f * p * p - 9.9f * p + 3.4f;
    }
    if (p < 0.9f) {
        return 12.066482f * p * p - 19.635458f * p + 8.898061f;
    }
    return 10.8f * p * p - 20.52f * p + 10.72f;
}

float Ease::BounceEaseIn(float p) {
    return 1.0f - BounceEaseOut(1.0f - p);
}

float Ease::BounceEaseInOut(float p) {
    if (p < 0.5f) {
        return 0.5f * (1.0f - BounceEaseOut(1.0f - 2.0f * p));
    }
    return 0.5f * BounceEaseOut(2.0f * p - 1.0f) + 0.5f;
}

EaseFunction::Curve Ease::CurveFor(Type ease) {
    switch (ease) {
    case Type::Linear:
        return &LinearCurve;
    case Type::QuadIn:
        return [](float p) { return p * p; };
    case Type::QuadOut:
        return [](float p) { return -(p - 2.0f) * p; };
    case Type::QuadOutIn:
        return [](float p) { return p < 0.5f ? 2.0f * p * p : -2.0f * p * p + 4.0f * p - 1.0f; };
    case Type::CubicIn:
        return [](float p) { return p * p * p; };
    case Type::CubicOut:
        return [](float p) {
            float f = p - 1.0f;
            return f * f * f + 1.0f;
        };
    case Type::CubicInOut:
        return [](float p) {
            if (p < 0.5f) {
                return 4.0f * p * p * p;
            }
            float f = 2.0f * p - 2.0f;
            return 0.5f * f * f * f + 1.0f;
        };
    case Type::QuartIn:
        return [](float p) { return p * p * p * p; };
    case Type::QuartOut:
        return [](float p) {
            float f = p - 1.0f;
            return f * f * f * (1.0f - p) + 1.0f;
        };
    case Type::QuartInOut:
        return [](float p) {
            if (p < 0.5f) {
                return 8.0f * p * p * p * p;
            }
            float f = p - 1.0f;
            return -8.0f * f * f * f * f + 1.0f;
        };
    case Type::QuintIn:
        return [](float p) { return p * p * p * p * p; };
    case Type::QuintOut:
        return [](float p) {
            float f = p - 1.0f;
            return f * f * f * f * f + 1.0f;
        };
    case Type::QuintInOut:
        return [](float p) {
            if (p < 0.5f) {
                return 16.0f * p * p * p * p * p;
            }
            float f = 2.0f * p - 2.0f;
            return 0.5f * f * f * f * f * f + 1.0f;
        };
    case Type::SineIn:
        return [](float p) { return std::sin((p - 1.0f) * HALF_PI) + 1.0f; };
    case Type::SineOut:
        return [](float p) { return std::sin(p * HALF_PI); };
    case Type::SineInOut:
        return [](float p) { return 0.5f * (1.0f - std::cos(p * PI)); };
    case Type::CircIn:
        return [](float p) { return 1.0f - std::sqrt(1.0f - p * p); };
    case Type::CircOut:
        return [](float p) { return std::sqrt((2.0f - p) * p); };
    case Type::CircInOut:
        return [](float p) {
            if (p < 0.5f) {
                return 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * p * p));
            }
            return 0.5f * (std::sqrt(-(2.0f * p - 3.0f) * (2.0f * p - 1.0f)) + 1.0f);
        };
    case Type::ExpoIn:
        return [](float p) { return p == 0.0f ? p : std::exp2(10.0f * (p - 1.0f)); };
    case Type::ExpoOut:
        return [](float p) { return p == 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * p); };
    case Type::ExpoInOut:
        return [](float p) {
            if (p == 0.0f || p == 1.0f) {
                return p;
            }
            if (p < 0.5f) {
                return 0.5f * std::exp2(20.0f * p - 10.0f);
            }
            return 1.0f - 0.5f * std::exp2(10.0f - 20.0f * p);
        };
    case Type::ElasticIn:
        return [](float p) { return std::sin(ELASTIC_FREQUENCY * p) * std::exp2(10.0f * (p - 1.0f)); };
    case Type::ElasticOut:
        return
            [](float p) { return std::sin(-ELASTIC_FREQUENCY * (p + 1.0f)) * std::exp2(-10.0f * p) + 1.0f; };
    case Type::ElastinInOut:
        return [](float p) {
            float f = 2.0f * p;
            if (p < 0.5f) {
                return 0.5f * std::sin(ELASTIC_FREQUENCY * f) * std::exp2(10.0f * (f - 1.0f));
            }
            return 0.5f * (std::sin(-ELASTIC_FREQUENCY * f) * std::exp2(-10.0f * (f - 1.0f)) + 2.0f);
        };
    case Type::BackIn:
        return [](float p) { return p * p * p - p * std::sin(p * PI); };
    case Type::BackOut:
        return [](float p) {
            float f = 1.0f - p;
            return f * std::sin(f * PI) - f * f * f + 1.0f;
        };
    case Type::BackInOut:
        return [](float p) {
            if (p < 0.5f) {
                float f = 2.0f * p;
                return 0.5f * (f * f * f - f * std::sin(f * PI));
            }
            float f = 2.0f - 2.0f * p;
            return 0.5f * (f * std::sin(f * PI) - f * f * f + 1.0f) + 0.5f;
        };
    case Type::BounceIn:
        return &BounceEaseIn;
    case Type::BounceOut:
        return &BounceEaseOut;
    case Type::BounceInOut:
        return &BounceEaseInOut;
    }
    return &FallbackCurve;
}

} // namespace ringfall
