// The old creation functions of the target-writing kinds (see BeforeTween.h).
#include "bench/framework/before/BeforeTween.h"

namespace before {

namespace {
// Shared body of the creation functions. T is named by the caller, while Target and V are deduced;
// any target type works if it has Object() and T's constructor takes a pointer to it.
template <class T, class Target, class V>
TweenHandle Start(Target* target, V resultValue, float time, bool unscaledTime) {
    // The start value is read from the target inside this call, so it is the value at creation and
    // not at the end of the delay.
    TweenHandle handle = Tween::Create<T>(target, resultValue);
    // Get() is used without a null test because the handle has just copied the generation of the
    // tween's own cell.
    handle.Get()->SetTime(time).SetUnscaledMode(unscaledTime).BindTo(target->Object());
    return handle;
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
    return Start<TweenCaseTransfomLocalRotate>(&transform, resultValue, time, unscaledTime);
}

TweenHandle DOScale(engine::Transform& transform, engine::Vector3 resultValue, float time,
                    bool unscaledTime) {
    return Start<TweenCaseTransfomScale>(&transform, resultValue, time, unscaledTime);
}

// The tween keeps the image's address, so the image must not move while the tween runs.
TweenHandle DOFade(engine::Image& image, float resultValue, float time, bool unscaledTime) {
    return Start<TweenCaseImageFade>(&image, resultValue, time, unscaledTime);
}

TweenHandle DOVolume(engine::AudioSource& audioSource, float resultValue, float time, bool unscaledTime) {
    return Start<TweenCaseAudioSourceVolume>(&audioSource, resultValue, time, unscaledTime);
}

} // namespace before
