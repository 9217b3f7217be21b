// The base of every tween: the timing and easing of one animation, and its completion callbacks. Concrete
// tweens say what a step writes to their target (Invoke) and what the exact end writes (DefaultComplete).
// Tweens are made with Tween::Create, which builds them in a pool cell (the first argument of every tween
// constructor) and registers them at once. The progress and the duration live in the registry's arrays,
// where the update pass reads them; State and Delay read them from there.
#pragma once

#include <cstdint>

#include "engine/SceneObject.h"
#include "framework/Ease.h"
#include "framework/EaseFunction.h"
#include "framework/TweenCallback.h"
#include "framework/TweenCell.h"

namespace ringfall {

template <class T> class TweenPool;
class Tween;
class TweenRegistry;

class TweenCase {
public:
    // What a step writes. The update pass writes the kinds it knows itself, from values it computes for
    // whole groups of tweens at once; a Custom tween is stepped and written through Invoke.
    enum class Kind : std::uint8_t {
        Custom,
        Delay,
        Float,
        PositionX,
        PositionY,
        LocalRotate,
        Scale,
        ImageFade,
        AudioVolume,
    };

    virtual ~TweenCase() = default;
    TweenCase(const TweenCase&) = delete;
    TweenCase& operator=(const TweenCase&) = delete;

    int activeId = -1; // slot in the registry; -1 once removed
    bool isActive = false;
    bool isPaused = false;
    bool isUnscaled = false;
    bool isCompleted = false;
    bool isKilling = false;
    const EaseFunction* easeFunction;
    TweenCallback& onCompleteCallback; // held by the cell
    // The scene object the tween writes to or calls back into: when it is destroyed the tween is killed
    // with it. Set by the creation functions for their target; null for a tween bound to nothing.
    const engine::SceneObject* boundObject = nullptr;

    // Normalised progress, 0 to 1.
    float State() const;
    void SetState(float state);
    // The duration in seconds (for a delayed call, the waiting time).
    float Delay() const;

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
    TweenCase& SetEasing(Ease::Type ease) {
        easeFunction = &Ease::GetFunction(ease);
        int value = static_cast<int>(ease);
        curve = static_cast<std::uint8_t>(value >= 0 && value < Ease::TYPE_COUNT ? value : 0);
        // Inline, as nearly every tween is eased as it is made, before it joins a group.
        if (filed) [[unlikely]] {
            Refile();
        }
        return *this;
    }
    TweenCase& SetTime(float newDelay);
    // Kills the tween when `object` is destroyed, before it is freed: for tweens whose steps or completion
    // callbacks reach into that object (a float tween calling back a component, a delayed call).
    TweenCase& BindTo(const engine::SceneObject& object);
    // Adds a completion callback after those already added.
    TweenCase& OnComplete(TweenCallback::Callback callback);

    float Interpolate(float p) const { return (*easeFunction)(p); }
    // Advances the progress by `deltaTime` over the duration, clamped to 0..1, and marks the tween completed
    // at 1. A zero duration on a zero step gives 0/0: that is no progress, not a NaN written to the target.
    void NextState(float deltaTime);

protected:
    explicit TweenCase(TweenCell& home, Kind k = Kind::Custom)
        : easeFunction(&Ease::GetFunction(Ease::Type::Linear)), onCompleteCallback(home.onCompleteCallback),
          cell(&home), kind(k) {}
    // For the kinds the pass writes itself: what it writes into, and the value at progress 0 and 1 in up
    // to four components (an interpolated component is from + (to - from) * eased progress).
    void SetLerp(void* into, const float* from, const float* to, int components) {
        target = into;
        for (int k = 0; k < components; ++k) {
            lerpFrom[k] = from[k];
            lerpDelta[k] = to[k] - from[k];
        }
    }

private:
    template <class T> friend class TweenPool;
    friend class TweenHandle;
    friend class Tween;
    friend class TweenRegistry;
    friend void ReleaseTween(TweenCell& cell) noexcept;

    // Leaves the group the tween is in and joins the one it belongs to at the next pass.
    void Refile();

    TweenCell* cell;
    Kind kind;
    std::uint8_t curve = 0; // the Ease::Type the pass evaluates (values outside the enumeration: linear)
    void* target = nullptr;
    float lerpFrom[4] = {};
    float lerpDelta[4] = {};
    TweenRegistry* registry = nullptr;
    int record = -1; // row in the registry's arrays while registered
    // Kept by the registry: the duration, and the progress while the tween is in no group of the pass.
    float delay = 0.0f;
    float restingState = 0.0f;
    bool filed = false; // in a group of the pass
};

} // namespace ringfall
