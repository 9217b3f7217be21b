// An easing curve as a value: called with the progress p, it returns the eased factor. The curve cache hands
// out one object per curve, so two requests for the same curve give the same object.
#pragma once

namespace ringfall {

class EaseFunction {
public:
    using Curve = float (*)(float p);

    constexpr explicit EaseFunction(Curve c) : curve(c) {}

    float operator()(float p) const { return curve(p); }

private:
    Curve curve;
};

} // namespace ringfall
