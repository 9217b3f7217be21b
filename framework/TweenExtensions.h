// The creation functions: each makes a tween on its target that starts from the target's current value,
// runs for `time` seconds of scaled time (or real time with `unscaledTime`) on the linear curve until
// SetEasing says otherwise, and returns its handle. The tween is bound to the target's object: destroying
// the object kills it. They throw std::out_of_range when the registry is full.
#pragma once

#include "engine/AudioSource.h"
#include "engine/Image.h"
#include "engine/Math.h"
#include "engine/Transform.h"
#include "framework/TweenHandle.h"

namespace ringfall {

// World x and world y.
TweenHandle DOMoveX(engine::Transform& transform, float resultValue, float time, bool unscaledTime = false);
TweenHandle DOMoveY(engine::Transform& transform, float resultValue, float time, bool unscaledTime = false);
TweenHandle DOLocalRotate(engine::Transform& transform, engine::Quaternion resultValue, float time,
                          bool unscaledTime = false);
// Local scale; the float form scales all three axes to `resultValue`.
TweenHandle DOScale(engine::Transform& transform, engine::Vector3 resultValue, float time,
                    bool unscaledTime = false);
TweenHandle DOScale(engine::Transform& transform, float resultValue, float time, bool unscaledTime = false);
// The image colour's alpha, 0..1.
TweenHandle DOFade(engine::Image& image, float resultValue, float time, bool unscaledTime = false);
TweenHandle DOVolume(engine::AudioSource& audioSource, float resultValue, float time,
                     bool unscaledTime = false);

} // namespace ringfall
