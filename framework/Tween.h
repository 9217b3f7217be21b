// The tween engine: the process-wide registry of running tweens and the host component that advances them
// once per rendered frame, before resumable routines are resumed. The host also runs timing helpers (a call
// on the next frame or after the next fixed step, any routine) on an object that survives scene loads.
//
// The registry is a fixed array of slots. Removing a tween only empties its slot; the array is closed up
// lazily, at the start of the next update pass or before the next registration, in one forward sweep that
// keeps the registration order.
#pragma once

#include <array>
#include <span>
#include <stdexcept>
#include <utility>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "framework/TweenCallback.h"
#include "framework/TweenCase.h"
#include "framework/TweenHandle.h"
#include "framework/TweenPool.h"

namespace ringfall {

class Tween : public engine::Component {
public:
    static constexpr int DEFAULT_MAX_TWEENS = 1000;
    using Slots = std::array<TweenCase*, DEFAULT_MAX_TWEENS>;

    // The live host, on the object "[Tween]"; null before Init and after the host is destroyed.
    inline static Tween* instance = nullptr;

    // Creates the host unless a live one exists.
    static void Init();

    // Makes a tween of type T in pooled memory and registers it. Throws std::out_of_range when
    // DEFAULT_MAX_TWEENS tweens are registered (killed ones count until they are removed); nothing is
    // registered then.
    template <class T, class... A> static TweenHandle Create(A&&... args) {
        T& tween = TweenPool<T>::Instance().Construct(std::forward<A>(args)...);
        try {
            AddTween(tween);
        } catch (...) {
            ReleaseTween(*tween.cell);
            throw;
        }
        return TweenHandle(tween);
    }

    static void PauseAll();
    // Also resumes tweens that were paused one by one.
    static void ResumeAll();
    // Kills every registered tween; they leave the registry at the end of the next update pass.
    static void RemoveAll();
    // Kills every tween bound to one of `objects` (sorted by address): they write nothing more and call
    // nothing back. The host does it when the engine destroys objects.
    static void KillBoundTo(std::span<engine::SceneObject* const> objects);

    // Calls `callback` once `delay` seconds have passed; kill the returned tween to cancel the call.
    static TweenHandle DelayedCall(float delay, TweenCallback::Callback callback, bool unscaledTime = false);
    static TweenHandle DelayedCall(float delay, const TweenCallback& callback, bool unscaledTime = false);
    // Hands the interpolated value to `callback` on every step, and `resultValue` at the end.
    static TweenHandle DoFloat(float startValue, float resultValue, float time,
                               TweenFloatCallback::Callback callback, bool unscaledTime = false);
    static TweenHandle DoFloat(float startValue, float resultValue, float time,
                               const TweenFloatCallback& callback, bool unscaledTime = false);

    // These run on the host, so they outlive the caller's scene objects; Init must have run (they throw
    // std::logic_error otherwise).
    static void NextFrame(TweenCallback::Callback callback);
    static void NextFrame(const TweenCallback& callback);
    static void NextFixedFrame(TweenCallback::Callback callback);
    static void NextFixedFrame(const TweenCallback& callback);
    static engine::RoutineHandle InvokeRoutine(engine::Routine routine);
    static void StopCustomRoutine(engine::RoutineHandle handle);

    // Drops every tween and returns the registry to its initial state: for a fresh engine. The host does it
    // when it is destroyed, since the targets of the remaining tweens go with the engine.
    static void ResetRegistry();

    // Read-only views of the registry.
    static const Slots& Tweens() { return tweens; }
    static int TweensCount() { return tweensCount; }
    static std::span<TweenCase* const> KillingTweens() {
        return {killingTweens.data(), static_cast<std::size_t>(killingTweensCount)};
    }
    static bool HasActiveTweens() { return hasActiveTweens; }
    static bool RequiresActiveReorganization() { return requiresActiveReorganization; }
    static int ReorganizeFromID() { return reorganizeFromID; }
    static int MaxActiveLookupID() { return maxActiveLookupID; }

protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void ObjectsDestroyed(std::span<engine::SceneObject* const> objects);

    friend class TweenCase;

    static void AddTween(TweenCase& tween);
    static void MarkForKilling(TweenCase& tween);
    static void UpdateTweens(float scaledStep, float unscaledStep, const double& timeScale);
    static void RemoveKilledTweens();
    static void RemoveTween(TweenCase& tween);
    static void ReorganizeActiveTweens();
    static Tween& Host();

    static engine::Routine NextFrameRoutine(TweenCallback callback);
    static engine::Routine NextFixedFrameRoutine(TweenCallback callback);

    inline static Slots tweens{};
    inline static int tweensCount = 0;
    // Tweens killed since the last pass, in kill order. A tween is killed at most once and stays registered
    // until it is removed, so the list never holds more than the registry.
    inline static Slots killingTweens{};
    inline static int killingTweensCount = 0;
    inline static bool hasActiveTweens = false;
    inline static bool requiresActiveReorganization = false;
    inline static int reorganizeFromID = -1;
    inline static int maxActiveLookupID = -1;
};

} // namespace ringfall
