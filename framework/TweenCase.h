// The base of every tween: the progress, timing and easing of one animation, and its completion callbacks.
// Concrete tweens say what a step writes to their target (Invoke) and what the exact end writes
// (DefaultComplete). Tweens are made with Tween::Create, which builds them in a pool cell (the first argument
// of every tween constructor) and registers them at once.
#pragma once

#include "engine/SceneObject.h"
#include "framework/Ease.h"
#include "framework/EaseFunction.h"
#include "framework/TweenCallback.h"
#include "framework/TweenCell.h"

namespace ringfall {

template <class T> class TweenPool;
class Tween;

class TweenCase {
public:
    virtual ~TweenCase() = default;
    TweenCase(const TweenCase&) = delete;
    TweenCase& operator=(const TweenCase&) = delete;

    int activeId = -1;  // slot in the registry; -1 once removed
    float delay = 0.0f; // the duration in seconds (for a delayed call, the waiting time)
    bool isActive = false;
    bool isPaused = false;
    bool isUnscaled = false;
    bool isCompleted = false;
    bool isKilling = false;
    float state = 0.0f; // normalised progress, 0 to 1
    const EaseFunction* easeFunction;
    TweenCallback& onCompleteCallback; // held by the cell
    // The scene object the tween writes to or calls back into: when it is destroyed the tween is killed
    // with it. Set by the creation functions for their target; null for a tween bound to nothing.
    const engine::SceneObject* boundObject = nullptr;

    // Writes the value for the current progress to the target.
    virtual void Invoke() = 0;
    // Writes the exact end value to the target.
    virtual void DefaultComplete() = 0;

    // Stops the tween for good: no end value is written and no completion callback runs. Only the first
    // call counts; the registry lets the tween go at the end of the next update pass.
    TweenCase& Kill();
    TweenCase& Pause();
    TweenCase& Resume();
    TweenCase& SetUnscaledMode(bool isUnscaled);
    TweenCase& SetEasing(Ease::Type ease);
    TweenCase& SetTime(float newDelay);
    // Kills the tween when `object` is destroyed, before it is freed: for tweens whose steps or completion
    // callbacks reach into that object (a float tween calling back a component, a delayed call).
    TweenCase& BindTo(const engine::SceneObject& object);
    // Adds a completion callback after those already added.
    TweenCase& OnComplete(TweenCallback::Callback callback);

    float Interpolate(float p) const { return (*easeFunction)(p); }
    void NextState(float deltaTime) {
        float next = state + deltaTime / delay;
        // A zero duration on a zero step gives 0/0: that is no progress, not a NaN written to the target.
        if (next == next) {
            state = next < 0.0f ? 0.0f : (next > 1.0f ? 1.0f : next);
        }
        if (state >= 1.0f) {
            isCompleted = true;
        }
    }

protected:
    explicit TweenCase(TweenCell& cell);

private:
    template <class T> friend class TweenPool;
    friend class TweenHandle;
    friend class Tween;
    friend void ReleaseTween(TweenCell& cell) noexcept;

    TweenCell* cell;
};

} // namespace ringfall
