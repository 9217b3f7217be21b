#include "framework/TweenCaseTransfom.h"

namespace ringfall {

using engine::math::LerpUnclamped;

TweenCaseTransfomPositionX::TweenCaseTransfomPositionX(TweenCell& cell, engine::Transform* transform,
                                                       float resultValue)
    : TweenCaseFunction(cell, Kind::PositionX, transform, resultValue) {
    startValue = transform->Position().x;
    SetLerp(transform, &startValue, &this->resultValue, 1);
}

// The written vector is built anew rather than patched in place: patching one component of a vector that is
// passed on in registers made the compiler round-trip it through memory, which stalled every write.
void TweenCaseTransfomPositionX::Invoke() {
    float x = LerpUnclamped(startValue, resultValue, Interpolate(State()));
    engine::Vector3 p = tweenObject->Position();
    tweenObject->SetPosition({x, p.y, p.z});
}

void TweenCaseTransfomPositionX::DefaultComplete() {
    engine::Vector3 p = tweenObject->Position();
    tweenObject->SetPosition({resultValue, p.y, p.z});
}

TweenCaseTransfomPositionY::TweenCaseTransfomPositionY(TweenCell& cell, engine::Transform* transform,
                                                       float resultValue)
    : TweenCaseFunction(cell, Kind::PositionY, transform, resultValue) {
    startValue = transform->Position().y;
    SetLerp(transform, &startValue, &this->resultValue, 1);
}

void TweenCaseTransfomPositionY::Invoke() {
    float y = LerpUnclamped(startValue, resultValue, Interpolate(State()));
    engine::Vector3 p = tweenObject->Position();
    tweenObject->SetPosition({p.x, y, p.z});
}

void TweenCaseTransfomPositionY::DefaultComplete() {
    engine::Vector3 p = tweenObject->Position();
    tweenObject->SetPosition({p.x, resultValue, p.z});
}

TweenCaseTransfomLocalRotate::TweenCaseTransfomLocalRotate(TweenCell& cell, engine::Transform* transform,
                                                           engine::Quaternion resultValue)
    : TweenCaseFunction(cell, Kind::LocalRotate, transform, resultValue) {
    startValue = transform->LocalRotation();
    // The update pass interpolates towards the same end as Invoke: along the shorter arc.
    engine::Quaternion a = startValue;
    engine::Quaternion b = resultValue;
    if (engine::Quaternion::Dot(a, b) < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
    }
    const float start[4] = {a.x, a.y, a.z, a.w};
    const float end[4] = {b.x, b.y, b.z, b.w};
    SetLerp(transform, start, end, 4);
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
    float e = Interpolate(State());
    tweenObject->SetLocalRotation(
        {a.x + (b.x - a.x) * e, a.y + (b.y - a.y) * e, a.z + (b.z - a.z) * e, a.w + (b.w - a.w) * e});
}

void TweenCaseTransfomLocalRotate::DefaultComplete() {
    tweenObject->SetLocalRotation(resultValue);
}

TweenCaseTransfomScale::TweenCaseTransfomScale(TweenCell& cell, engine::Transform* transform,
                                               engine::Vector3 resultValue)
    : TweenCaseFunction(cell, Kind::Scale, transform, resultValue) {
    startValue = transform->LocalScale();
    const float start[3] = {startValue.x, startValue.y, startValue.z};
    const float end[3] = {resultValue.x, resultValue.y, resultValue.z};
    SetLerp(transform, start, end, 3);
}

void TweenCaseTransfomScale::Invoke() {
    tweenObject->SetLocalScale(engine::Vector3::LerpUnclamped(startValue, resultValue, Interpolate(State())));
}

void TweenCaseTransfomScale::DefaultComplete() {
    tweenObject->SetLocalScale(resultValue);
}

} // namespace ringfall
