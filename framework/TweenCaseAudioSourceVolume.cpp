/*
 * Eases a source's volume from its level at construction to the result value, which is written
 * exactly at the end.
 */
#include "framework/TweenCaseAudioSourceVolume.h"

#include "engine/Math.h"

namespace ringfall {

TweenCaseAudioSourceVolume::TweenCaseAudioSourceVolume(TweenCell& cell, engine::AudioSource* audioSource,
                                                       float resultValue)
    : TweenCaseFunction(cell, Kind::AudioVolume, audioSource, resultValue) {
    startValue = audioSource->volume;
    // The base copies the start and the difference: from 0.75 to 0.25 it keeps 0.75 and -0.5.
    SetLerp(audioSource, &startValue, &this->resultValue, 1);
}

void TweenCaseAudioSourceVolume::Invoke() {
    tweenObject->volume = engine::math::LerpUnclamped(startValue, resultValue, Interpolate(State()));
}

void TweenCaseAudioSourceVolume::DefaultComplete() {
    tweenObject->volume = resultValue;
}

} // namespace ringfall
