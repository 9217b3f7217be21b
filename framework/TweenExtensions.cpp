/*
 * Turns each creation call into a tween of the matching class. The DO functions take their target
 * by reference and hand its address to Start, whose first template argument picks the class; Start
 * then has Tween::CreateBoundFor make the tween and tie it to the target's object.
 */
#include "framework/TweenExtensions.h"

#include "framework/Tween.h"
#include "framework/TweenCaseAudioSourceVolume.h"
#include "framework/TweenCaseImageFade.h"
#include "framework/TweenCaseTransfom.h"

namespace ringfall {

namespace {
// Callers name only T; Target and V are deduced, so the value passed must already have the type
// T's constructor takes.
template <class T, class Target, class V>
TweenHandle Start(Target* target, V resultValue, float time, bool unscaledTime) {
    // The target goes with its object: a tween left running when the object is destroyed (a scene load
    // that keeps the tweens) must not write into freed memory or call back into it.
    return Tween::CreateBoundFor<T>(&target->Object(), time, unscaledTime, target, resultValue);
}
} // namespace

TweenHandle DOMoveX(engine::Transform& transform, float resultValue, float time, bool unscaledTime) {
    return Start<TweenCaseTransfomPositionX>(&transform, resultValue, time, unscaledTime);
}

TweenHandle DOMoveY(engine::Transform& transform, float resultValue, float time, bool unscaledTime) {
    return Start<TweenCaseTransfomPositionY>(&transform, resultValue, time, unscaledTime);
}

TweenHandle DOLocalRotate(engine::Transform& transform, engine::Quaternion resultValue, float time,
                          bool unscaledTime) {
    // The tween takes the shorter arc, so a 270 degree turn runs as 90 degrees the other way.
    return Start<TweenCaseTransfomLocalRotate>(&transform, resultValue, time, unscaledTime);
}

TweenHandle DOScale(engine::Transform& transform, engine::Vector3 resultValue, float time,
                    bool unscaledTime) {
    return Start<TweenCaseTransfomScale>(&transform, resultValue, time, unscaledTime);
}

TweenHandle DOScale(engine::Transform& transform, float resultValue, float time, bool unscaledTime) {
    // Each axis still runs from its own start: (1, 2, 4) scaled to 2 grows x, holds y and shrinks
    // z.
    return DOScale(transform, engine::Vector3(resultValue, resultValue, resultValue), time, unscaledTime);
}

TweenHandle DOFade(engine::Image& image, float resultValue, float time, bool unscaledTime) {
    return Start<TweenCaseImageFade>(&image, resultValue, time, unscaledTime);
}

TweenHandle DOVolume(engine::AudioSource& audioSource, float resultValue, float time, bool unscaledTime) {
    return Start<TweenCaseAudioSourceVolume>(&audioSource, resultValue, time, unscaledTime);
}

} // namespace ringfall
