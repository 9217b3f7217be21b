#include "framework/TweenCaseTransfom.h"

namespace ringfall {

using engine::math::LerpUnclamped;

TweenCaseTransfomPositionX::TweenCaseTransfomPositionX(TweenCell& cell, engine::Transform* transform,
                                                       float resultValue)
    : TweenCaseFunction(cell, transform, resultValue) {
    startValue = transform->Position().x;
}

// The written vector is built anew rather than patched in place: patching one component of a vector that is
// passed on in registers made the compiler round-trip it through memory, which stalled every write.
void TweenCaseTransfomPositionX::Invoke() {
    float x = LerpUnclamped(startValue, resultValue, Interpolate(state));
    engine::Vector3 p = tweenObject->Position();
    tweenObject->SetPosition({x, p.y, p.z});
}

void TweenCaseTransfomPositionX::DefaultComplete() {
    engine::Vector3 p = tweenObject->Position();
    tweenObject->SetPosition({resultValue, p.y, p.z});
}

TweenCaseTransfomPositionY::TweenCaseTransfomPositionY(TweenCell& cell, engine::Transform* transform,
                                                       float resultValue)
    : TweenCaseFunction(cell, transform, resultValue) {
    startValue = transform->Position().y;
}

void TweenCaseTransfomPositionY::Invoke() {
    float y = LerpUnclamped(startValue, resultValue, Interpolate(state));
    engine::Vector3 p = tweenObject->Position();
    tweenObject->SetPosition({p.x, y, p.z});
}

void TweenCaseTransfomPositionY::DefaultComplete() {
    engine::Vector3 p = tweenObject->Position();
    tweenObject->SetPosition({p.x, resultValue, p.z});
}

TweenCaseTransfomLocalRotate::TweenCaseTransfomLocalRotate(TweenCell& cell, engine::Transform* transform,
                                                           engine::Quaternion resultValue)
    : TweenCaseFunction(cell, transform, resultValue) {
    startValue = transform->LocalRotation();
}

void TweenCaseTransfomLocalRotate::Invoke() {
    // Component-wise along the shorter arc, like Quaternion::LerpUnclamped, but normalised only once: by
    // SetLocalRotation. This is the costliest tween of the pass, and the second normalisation changed
    // nothing.
    engine::Quaternion a = startValue;
    engine::Quaternion b = resultValue;
    if (engine::Quaternion::Dot(a, b) < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
    }
    float e = Interpolate(state);
    tweenObject->SetLocalRotation(
        {a.x + (b.x - a.x) * e, a.y + (b.y - a.y) * e, a.z + (b.z - a.z) * e, a.w + (b.w - a.w) * e});
}

void TweenCaseTransfomLocalRotate::DefaultComplete() {
    tweenObject->SetLocalRotation(resultValue);
}

TweenCaseTransfomScale::TweenCaseTransfomScale(TweenCell& cell, engine::Transform* transform,
                                               engine::Vector3 resultValue)
    : TweenCaseFunction(cell, transform, resultValue) {
    startValue = transform->LocalScale();
}

void TweenCaseTransfomScale::Invoke() {
    tweenObject->SetLocalScale(engine::Vector3::LerpUnclamped(startValue, resultValue, Interpolate(state)));
}

void TweenCaseTransfomScale::DefaultComplete() {
    tweenObject->SetLocalScale(resultValue);
}

} // namespace ringfall
