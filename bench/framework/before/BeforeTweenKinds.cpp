// The old tween kinds (see BeforeTween.h): each captures its start value when it is made.
#include "bench/framework/before/BeforeTween.h"

namespace before {

using engine::math::LerpUnclamped;

// The start value is set in the body because it belongs to the base class, which can only take the
// target and the end value.
TweenCaseTransfomPositionX::TweenCaseTransfomPositionX(TweenCell& cell, engine::Transform* transform,
                                                       float resultValue)
    : TweenCaseFunction(cell, transform, resultValue) {
    startValue = transform->Position().x;
}

// With a start of 2, an end of 6 and a curve value of 0.25, x becomes 3. A curve that overshoots
// to 1.1 gives 6.4, which is why the unclamped form is used.
void TweenCaseTransfomPositionX::Invoke() {
    float x = LerpUnclamped(startValue, resultValue, Interpolate(state));
    // y and z are read again on each call, so a tween moving y on the same transform at the same
    // time keeps its effect.
    engine::Vector3 p = tweenObject->Position();
    tweenObject->SetPosition({x, p.y, p.z});
}

// Sets x to the exact end value, free of the curve's rounding, and leaves y and z as they are now.
void TweenCaseTransfomPositionX::DefaultComplete() {
    engine::Vector3 p = tweenObject->Position();
    tweenObject->SetPosition({resultValue, p.y, p.z});
}

TweenCaseTransfomPositionY::TweenCaseTransfomPositionY(TweenCell& cell, engine::Transform* transform,
                                                       float resultValue)
    : TweenCaseFunction(cell, transform, resultValue) {
    startValue = transform->Position().y;
}

// The mirror of the x kind: only y comes from the tween.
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
    engine::Quaternion a = startValue;
    engine::Quaternion b = resultValue;
    // q and -q are the same rotation, but blending towards the one with a negative dot product
    // goes the long way round. From (0, 0, 0, 1) to (0, 0, 0.6, -0.8) the dot is -0.8, so the end
    // becomes (0, 0, -0.6, 0.8).
    if (engine::Quaternion::Dot(a, b) < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
    }
    // One curve value serves all four components, which are blended separately.
    float e = Interpolate(state);
    tweenObject->SetLocalRotation(
        {a.x + (b.x - a.x) * e, a.y + (b.y - a.y) * e, a.z + (b.z - a.z) * e, a.w + (b.w - a.w) * e});
}

// Writes the end value as it was given, without the sign flip of Invoke; the rotation is the same
// either way.
void TweenCaseTransfomLocalRotate::DefaultComplete() {
    tweenObject->SetLocalRotation(resultValue);
}

TweenCaseTransfomScale::TweenCaseTransfomScale(TweenCell& cell, engine::Transform* transform,
                                               engine::Vector3 resultValue)
    : TweenCaseFunction(cell, transform, resultValue) {
    startValue = transform->LocalScale();
}

// Unlike the position kinds this writes all three axes, so two scale tweens on one transform
// overwrite each other.
void TweenCaseTransfomScale::Invoke() {
    tweenObject->SetLocalScale(engine::Vector3::LerpUnclamped(startValue, resultValue, Interpolate(state)));
}

void TweenCaseTransfomScale::DefaultComplete() {
    tweenObject->SetLocalScale(resultValue);
}

TweenCaseImageFade::TweenCaseImageFade(TweenCell& cell, engine::Image* image, float resultValue)
    : TweenCaseFunction(cell, image, resultValue) {
    startValue = image->color.a;
}

// Touches only alpha, so changes made to the colour's other channels during the fade are kept.
void TweenCaseImageFade::Invoke() {
    tweenObject->color.a = LerpUnclamped(startValue, resultValue, Interpolate(state));
}

void TweenCaseImageFade::DefaultComplete() {
    tweenObject->color.a = resultValue;
}

TweenCaseAudioSourceVolume::TweenCaseAudioSourceVolume(TweenCell& cell, engine::AudioSource* audioSource,
                                                       float resultValue)
    : TweenCaseFunction(cell, audioSource, resultValue) {
    startValue = audioSource->volume;
}

void TweenCaseAudioSourceVolume::Invoke() {
    tweenObject->volume = LerpUnclamped(startValue, resultValue, Interpolate(state));
}

void TweenCaseAudioSourceVolume::DefaultComplete() {
    tweenObject->volume = resultValue;
}

// The value goes to the callbacks and nowhere else; the tween keeps no copy of it.
void TweenCaseFloat::Invoke() {
    callback.Invoke(LerpUnclamped(startValue, resultValue, Interpolate(state)));
}

// The callbacks get the exact end value, whatever the curve gives at its end.
void TweenCaseFloat::DefaultComplete() {
    callback.Invoke(resultValue);
}

} // namespace before
