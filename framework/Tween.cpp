/*
 * Connects an engine's tween registry to its frame loop through one host component. The host
 * passes the frame's time to the registry on each update and reports destroyed scene objects to
 * it, so that tweens bound to them are killed. Init has to run before the next-frame and routine
 * helpers, because they start their routines on that host. Delayed calls and float tweens are
 * instead built and registered through CreateFor, and the host's updates move them along.
 */
#include "framework/Tween.h"

#include "engine/Engine.h"
#include "framework/TweenCaseDefault.h"
#include "framework/TweenCaseFloat.h"

namespace ringfall {

// ---------------------------------------------------------------- host

void Tween::Init() {
    TweenRegistry& r = TweenRegistry::Current();
    // A host already marked as destroyed counts as none, so a new one is made even while the
    // registry still points to the old one.
    if (r.host != nullptr && !r.host->IsDestroyed()) {
        return;
    }
    engine::Engine& e = engine::Engine::Current();
    engine::SceneObject& object = e.CreateObject("[Tween]");
    Tween& host = object.AddComponent<Tween>();
    host.registry = &r;
    r.host = &host;
    instance = &host;
    e.SurviveSceneLoads(object);
}

void Tween::OnCreate() {
    registry = &TweenRegistry::Of(GetEngine());
    registry->host = this;
    instance = this;
    GetEngine().objectsDestroyed +=
        engine::Delegate<void(std::span<engine::SceneObject* const>)>::Bind(this, &Tween::ObjectsDestroyed);
}

void Tween::ObjectsDestroyed(std::span<engine::SceneObject* const> objects) {
    // A host that another has replaced in the registry ignores the event.
    if (registry != nullptr && registry->host == this) {
        registry->KillBoundTo(objects);
    }
}

void Tween::OnUpdate() {
    const engine::TimeState& time = GetEngine().time;
    // Both time steps go along, since each tween chooses scaled or unscaled time for itself.
    registry->Update(static_cast<float>(time.delta), static_cast<float>(time.unscaledDelta), time.timeScale);
}

void Tween::OnDestroy() {
    // The delegate is built again from the same object and method as in OnCreate, so that it
    // matches the entry to remove.
    GetEngine().objectsDestroyed -=
        engine::Delegate<void(std::span<engine::SceneObject* const>)>::Bind(this, &Tween::ObjectsDestroyed);
    if (instance == this) {
        instance = nullptr;
    }
    // Only the host the registry still names may empty it; a replaced one would otherwise drop the
    // tweens its successor is running.
    if (registry != nullptr && registry->host == this) {
        registry->host = nullptr;
        registry->Reset();
    }
}

Tween& Tween::Host() {
    Tween* host = TweenRegistry::Current().host;
    if (host == nullptr) {
        throw std::logic_error("the tween host does not exist: Tween::Init has not run");
    }
    return *host;
}

// ---------------------------------------------------------------- timing helpers

TweenHandle Tween::DelayedCall(float delay, TweenCallback::Callback callback, bool unscaledTime) {
    TweenHandle handle = CreateFor<TweenCaseDefault>(delay, unscaledTime);
    handle.Get()->OnComplete(callback);
    return handle;
}

TweenHandle Tween::DelayedCall(float delay, const TweenCallback& callback, bool unscaledTime) {
    TweenHandle handle = CreateFor<TweenCaseDefault>(delay, unscaledTime);
    // Assigning replaces the whole list in the tween's cell, which loses nothing because the tween
    // was made just above.
    handle.Get()->onCompleteCallback = callback;
    return handle;
}

// The callback goes straight into the tween's list, with no list made and copied on the way.
TweenHandle Tween::DoFloat(float startValue, float resultValue, float time,
                           TweenFloatCallback::Callback callback, bool unscaledTime) {
    return CreateFor<TweenCaseFloat>(time, unscaledTime, startValue, resultValue, callback);
}

TweenHandle Tween::DoFloat(float startValue, float resultValue, float time,
                           const TweenFloatCallback& callback, bool unscaledTime) {
    return CreateFor<TweenCaseFloat>(time, unscaledTime, startValue, resultValue, callback);
}

// The callback is taken by value so that the suspended routine owns a copy; a reference could
// outlive the caller's object before the next frame.
engine::Routine Tween::NextFrameRoutine(TweenCallback callback) {
    co_await engine::WaitFrame{};
    callback.Invoke();
}

engine::Routine Tween::NextFixedFrameRoutine(TweenCallback callback) {
    co_await engine::WaitFixedStep{};
    callback.Invoke();
}

void Tween::NextFrame(TweenCallback::Callback callback) {
    NextFrame(TweenCallback(callback));
}

void Tween::NextFrame(const TweenCallback& callback) {
    Host().StartRoutine(NextFrameRoutine(callback));
}

void Tween::NextFixedFrame(TweenCallback::Callback callback) {
    NextFixedFrame(TweenCallback(callback));
}

void Tween::NextFixedFrame(const TweenCallback& callback) {
    Host().StartRoutine(NextFixedFrameRoutine(callback));
}

engine::RoutineHandle Tween::InvokeRoutine(engine::Routine routine) {
    return Host().StartRoutine(std::move(routine));
}

void Tween::StopCustomRoutine(engine::RoutineHandle handle) {
    Host().StopRoutine(handle);
}

} // namespace ringfall
