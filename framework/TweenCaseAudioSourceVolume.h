// A tween of an audio source's volume.
#pragma once

#include "engine/AudioSource.h"
#include "framework/TweenCaseFunction.h"

namespace ringfall {

class TweenCaseAudioSourceVolume final : public TweenCaseFunction<engine::AudioSource*, float> {
public:
    void Invoke() override;
    void DefaultComplete() override;

private:
    template <class T> friend class TweenPool;
    TweenCaseAudioSourceVolume(TweenCell& cell, engine::AudioSource* audioSource, float resultValue);
};

} // namespace ringfall
