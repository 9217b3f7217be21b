#include "framework/TweenCaseAudioSourceVolume.h"

#include "engine/Math.h"

namespace ringfall {

TweenCaseAudioSourceVolume::TweenCaseAudioSourceVolume(TweenCell& cell, engine::AudioSource* audioSource,
                                                       float resultValue)
    : TweenCaseFunction(cell, audioSource, resultValue) {
    startValue = audioSource->volume;
}

void TweenCaseAudioSourceVolume::Invoke() {
    tweenObject->volume = engine::math::LerpUnclamped(startValue, resultValue, Interpolate(state));
}

void TweenCaseAudioSourceVolume::DefaultComplete() {
    tweenObject->volume = resultValue;
}

} // namespace ringfall
