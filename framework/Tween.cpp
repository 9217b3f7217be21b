#include "framework/Tween.h"

#include <algorithm>
#include <functional>
#include <string>

#include "engine/Engine.h"
#include "framework/TweenCaseDefault.h"
#include "framework/TweenCaseFloat.h"

namespace ringfall {

// ---------------------------------------------------------------- host

void Tween::Init() {
    if (instance != nullptr && !instance->IsDestroyed()) {
        return;
    }
    engine::Engine& e = engine::Engine::Current();
    engine::SceneObject& object = e.CreateObject("[Tween]");
    instance = &object.AddComponent<Tween>();
    e.SurviveSceneLoads(object);
}

void Tween::OnCreate() {
    instance = this;
    GetEngine().objectsDestroyed +=
        engine::Delegate<void(std::span<engine::SceneObject* const>)>::Bind(this, &Tween::ObjectsDestroyed);
}

void Tween::ObjectsDestroyed(std::span<engine::SceneObject* const> objects) {
    if (instance == this) {
        KillBoundTo(objects);
    }
}

void Tween::OnUpdate() {
    const engine::TimeState& time = GetEngine().time;
    UpdateTweens(static_cast<float>(time.delta), static_cast<float>(time.unscaledDelta), time.timeScale);
}

void Tween::OnDestroy() {
    GetEngine().objectsDestroyed -=
        engine::Delegate<void(std::span<engine::SceneObject* const>)>::Bind(this, &Tween::ObjectsDestroyed);
    if (instance == this) {
        instance = nullptr;
        ResetRegistry();
    }
}

Tween& Tween::Host() {
    if (instance == nullptr) {
        throw std::logic_error("the tween host does not exist: Tween::Init has not run");
    }
    return *instance;
}

// ---------------------------------------------------------------- registry

void Tween::AddTween(TweenCase& tween) {
    if (requiresActiveReorganization) {
        ReorganizeActiveTweens();
    }
    int n = tweensCount;
    if (n == DEFAULT_MAX_TWEENS) {
        throw std::out_of_range("the tween registry is full: " + std::to_string(DEFAULT_MAX_TWEENS) +
                                " tweens are registered");
    }
    tween.isActive = true;
    maxActiveLookupID = n;
    tween.activeId = n;
    tweens[static_cast<std::size_t>(n)] = &tween;
    tweensCount = n + 1;
    hasActiveTweens = true;
}

void Tween::MarkForKilling(TweenCase& tween) {
    killingTweens[static_cast<std::size_t>(killingTweensCount++)] = &tween;
}

void Tween::UpdateTweens(float scaledStep, float unscaledStep, const double& timeScale) {
    if (!hasActiveTweens) {
        return;
    }
    if (requiresActiveReorganization) {
        ReorganizeActiveTweens();
    }
    // Nothing frees a tween before the removal step below, so `tween` stays valid through its callbacks,
    // whatever they create, kill, pause or resume.
    TweenCase* current = nullptr;
    try {
        // tweensCount is read on every round: tweens created by callbacks run in this pass too.
        for (int i = 0; i < tweensCount; ++i) {
            TweenCase* tween = tweens[static_cast<std::size_t>(i)];
            if (tween == nullptr || !tween->isActive || tween->isPaused) {
                continue;
            }
            if (tween->isUnscaled) {
                tween->NextState(unscaledStep);
            } else if (timeScale == 0.0) {
                continue;
            } else {
                tween->NextState(scaledStep);
            }
            current = tween;
            tween->Invoke();
            // A tween killed while it wrote its last value keeps its promise: no end value, no callbacks.
            if (tween->isCompleted && tween->isActive) {
                tween->DefaultComplete();
                tween->onCompleteCallback.Invoke();
                tween->Kill();
            }
            current = nullptr;
        }
    } catch (...) {
        // A callback threw. Finish the completion it interrupted, so its callbacks do not run again on every
        // later pass, and keep the registry consistent before the error goes on.
        if (current != nullptr && current->isCompleted) {
            current->Kill();
        }
        RemoveKilledTweens();
        throw;
    }
    RemoveKilledTweens();
}

void Tween::RemoveKilledTweens() {
    for (int k = killingTweensCount - 1; k >= 0; --k) {
        RemoveTween(*killingTweens[static_cast<std::size_t>(k)]);
    }
    killingTweensCount = 0;
}

void Tween::RemoveTween(TweenCase& tween) {
    int id = tween.activeId;
    tween.activeId = -1;
    requiresActiveReorganization = true;
    if (reorganizeFromID == -1 || reorganizeFromID > id) {
        reorganizeFromID = id;
    }
    tweens[static_cast<std::size_t>(id)] = nullptr;
    tweensCount -= 1;
    hasActiveTweens = tweensCount > 0;
    ReleaseTween(*tween.cell);
}

void Tween::ReorganizeActiveTweens() {
    if (tweensCount < 1) {
        maxActiveLookupID = -1;
        reorganizeFromID = -1;
    } else if (reorganizeFromID == maxActiveLookupID) {
        // Only the highest used slot was emptied.
        maxActiveLookupID -= 1;
        reorganizeFromID = -1;
    } else {
        int top = maxActiveLookupID;
        maxActiveLookupID = reorganizeFromID - 1;
        int holes = 1;
        for (int j = reorganizeFromID + 1; j <= top; ++j) {
            TweenCase*& slot = tweens[static_cast<std::size_t>(j)];
            if (slot == nullptr) {
                holes += 1;
                continue;
            }
            int to = j - holes;
            tweens[static_cast<std::size_t>(to)] = slot;
            slot->activeId = to;
            maxActiveLookupID = to;
            slot = nullptr;
        }
        reorganizeFromID = -1;
    }
    requiresActiveReorganization = false;
}

void Tween::ResetRegistry() {
    for (TweenCase*& slot : tweens) {
        if (slot != nullptr) {
            ReleaseTween(*slot->cell);
            slot = nullptr;
        }
    }
    killingTweens.fill(nullptr);
    killingTweensCount = 0;
    tweensCount = 0;
    hasActiveTweens = false;
    requiresActiveReorganization = false;
    reorganizeFromID = -1;
    maxActiveLookupID = -1;
}

// ---------------------------------------------------------------- bulk operations

void Tween::PauseAll() {
    if (requiresActiveReorganization) {
        ReorganizeActiveTweens();
    }
    for (int i = 0; i < tweensCount; ++i) {
        if (TweenCase* tween = tweens[static_cast<std::size_t>(i)]) {
            tween->Pause();
        }
    }
}

void Tween::ResumeAll() {
    if (requiresActiveReorganization) {
        ReorganizeActiveTweens();
    }
    for (int i = 0; i < tweensCount; ++i) {
        if (TweenCase* tween = tweens[static_cast<std::size_t>(i)]) {
            tween->Resume();
        }
    }
}

void Tween::RemoveAll() {
    if (requiresActiveReorganization) {
        ReorganizeActiveTweens();
    }
    for (int i = 0; i < tweensCount; ++i) {
        if (TweenCase* tween = tweens[static_cast<std::size_t>(i)]) {
            tween->Kill();
        }
    }
}

void Tween::KillBoundTo(std::span<engine::SceneObject* const> objects) {
    // No closing up here: the slots keep their places (holes included) up to the highest used one, so this
    // is safe whenever it runs.
    for (int i = 0; i <= maxActiveLookupID; ++i) {
        TweenCase* tween = tweens[static_cast<std::size_t>(i)];
        if (tween != nullptr && tween->boundObject != nullptr &&
            std::binary_search(objects.begin(), objects.end(), tween->boundObject,
                               std::less<const engine::SceneObject*>())) {
            tween->Kill();
        }
    }
}

// ---------------------------------------------------------------- timing helpers

TweenHandle Tween::DelayedCall(float delay, TweenCallback::Callback callback, bool unscaledTime) {
    TweenHandle handle = Create<TweenCaseDefault>();
    handle.Get()->SetTime(delay).SetUnscaledMode(unscaledTime).OnComplete(callback);
    return handle;
}

TweenHandle Tween::DelayedCall(float delay, const TweenCallback& callback, bool unscaledTime) {
    TweenHandle handle = Create<TweenCaseDefault>();
    TweenCase& tween = *handle.Get();
    tween.SetTime(delay).SetUnscaledMode(unscaledTime);
    tween.onCompleteCallback = callback;
    return handle;
}

TweenHandle Tween::DoFloat(float startValue, float resultValue, float time,
                           TweenFloatCallback::Callback callback, bool unscaledTime) {
    return DoFloat(startValue, resultValue, time, TweenFloatCallback(callback), unscaledTime);
}

TweenHandle Tween::DoFloat(float startValue, float resultValue, float time,
                           const TweenFloatCallback& callback, bool unscaledTime) {
    TweenHandle handle = Create<TweenCaseFloat>(startValue, resultValue, callback);
    handle.Get()->SetTime(time).SetUnscaledMode(unscaledTime);
    return handle;
}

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
