// The tween engine's front: the host component that advances the running tweens of its engine once per
// rendered frame, before resumable routines are resumed, and the static calls that make and manage tweens in
// the registry of Engine::Current() (see TweenRegistry). The host also runs timing helpers (a call on the
// next frame or after the next fixed step, any routine) on an object that survives scene loads.
#pragma once

#include <span>
#include <stdexcept>
#include <utility>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "framework/TweenCallback.h"
#include "framework/TweenCase.h"
#include "framework/TweenHandle.h"
#include "framework/TweenPool.h"
#include "framework/TweenRegistry.h"

namespace ringfall {

class Tween : public engine::Component {
public:
    static constexpr int DEFAULT_MAX_TWEENS = TweenRegistry::CAPACITY;
    using Slots = TweenRegistry::Slots;

    // The host made last, on the object "[Tween]"; null before Init and after that host is destroyed.
    inline static Tween* instance = nullptr;

    // Creates the host of the current engine unless it has a live one.
    static void Init();

    // Makes a tween of type T in pooled memory and registers it. Throws std::out_of_range when
    // DEFAULT_MAX_TWEENS tweens are registered (killed ones count until they are removed); nothing is
    // registered then.
    template <class T, class... A> static TweenHandle Create(A&&... args) {
        return CreateFor<T>(0.0f, false, std::forward<A>(args)...);
    }
    // The same with the duration and time mode given at once, as SetTime and SetUnscaledMode would set them.
    template <class T, class... A> static TweenHandle CreateFor(float time, bool unscaledTime, A&&... args) {
        return CreateBoundFor<T>(nullptr, time, unscaledTime, std::forward<A>(args)...);
    }
    // The same, bound at once to `bound` (see TweenCase::BindTo; null for none).
    template <class T, class... A>
    static TweenHandle CreateBoundFor(const engine::SceneObject* bound, float time, bool unscaledTime,
                                      A&&... args) {
        TweenRegistry& registry = TweenRegistry::Current();
        T& tween = TweenPool<T>::Instance().Construct(std::forward<A>(args)...);
        tween.isUnscaled = unscaledTime;
        tween.boundObject = bound;
        try {
            registry.Add(tween, time);
        } catch (...) {
            ReleaseTween(*tween.cell);
            throw;
        }
        return TweenHandle(tween);
    }

    static void PauseAll() { TweenRegistry::Current().PauseAll(); }
    // Also resumes tweens that were paused one by one.
    static void ResumeAll() { TweenRegistry::Current().ResumeAll(); }
    // Kills every registered tween; they leave the registry at the end of the next update pass.
    static void RemoveAll() { TweenRegistry::Current().RemoveAll(); }
    // Kills every tween bound to one of `objects` (sorted by address): they write nothing more and call
    // nothing back. The host does it when the engine destroys objects.
    static void KillBoundTo(std::span<engine::SceneObject* const> objects) {
        TweenRegistry::Current().KillBoundTo(objects);
    }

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

    // Drops every tween of the current engine, if there is one. A fresh engine starts with an empty registry,
    // and the host empties it when it is destroyed, since the targets of the remaining tweens go with the
    // engine.
    static void ResetRegistry() {
        if (engine::Engine* e = engine::Engine::CurrentOrNull()) {
            TweenRegistry::Of(*e).Reset();
        }
    }

    // Read-only views of the current engine's registry.
    static const Slots& Tweens() { return TweenRegistry::Current().Tweens(); }
    static int TweensCount() { return TweenRegistry::Current().TweensCount(); }
    static std::span<TweenCase* const> KillingTweens() { return TweenRegistry::Current().KillingTweens(); }
    static bool HasActiveTweens() { return TweenRegistry::Current().HasActiveTweens(); }
    static bool RequiresActiveReorganization() {
        return TweenRegistry::Current().RequiresActiveReorganization();
    }
    static int ReorganizeFromID() { return TweenRegistry::Current().ReorganizeFromID(); }
    static int MaxActiveLookupID() { return TweenRegistry::Current().MaxActiveLookupID(); }

protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void ObjectsDestroyed(std::span<engine::SceneObject* const> objects);
    static Tween& Host();

    static engine::Routine NextFrameRoutine(TweenCallback callback);
    static engine::Routine NextFixedFrameRoutine(TweenCallback callback);

    TweenRegistry* registry = nullptr;
};

} // namespace ringfall
