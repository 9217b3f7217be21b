// The old registry, tween base and timing helpers (see BeforeTween.h).
#include "bench/framework/before/BeforeTween.h"

#include <stdexcept>
#include <string>

namespace before {

// Keeps live tweens in an array that is dense except after removals. AddTween appends, Kill only
// queues, and RemoveKilledTweens empties the slots and returns the cells to their free lists. The
// holes stay until the next AddTween or RemoveAll, which must close them before using tweensCount
// as an index or a bound.
TweenCase::TweenCase(TweenCell& home)
    : easeFunction(&GetFunction(ringfall::Ease::Type::Linear)), onCompleteCallback(home.onCompleteCallback),
      cell(&home) {}

TweenCase& TweenCase::Kill() {
    // Queues a tween only once; a second entry would make RemoveTween run again with activeId
    // already -1.
    if (!isKilling) {
        isActive = false;
        Tween::MarkForKilling(*this);
        isKilling = true;
    }
    return *this;
}

TweenCase& TweenCase::SetUnscaledMode(bool unscaled) {
    isUnscaled = unscaled;
    return *this;
}

TweenCase& TweenCase::SetEasing(ringfall::Ease::Type ease) {
    // The pointer stays valid because GetFunction returns a slot of a static cache that is filled
    // once.
    easeFunction = &GetFunction(ease);
    return *this;
}

TweenCase& TweenCase::SetTime(float newDelay) {
    // Holds the wait of a delayed call and equally the duration of a float tween.
    delay = newDelay;
    return *this;
}

TweenCase& TweenCase::BindTo(const engine::SceneObject& object) {
    boundObject = &object;
    return *this;
}

TweenCase& TweenCase::OnComplete(TweenCallback::Callback callback) {
    onCompleteCallback += callback;
    return *this;
}

void ReleaseTween(TweenCell& cell) noexcept {
    TweenCase* tween = cell.tween;
    cell.tween = nullptr;
    // A counter that wraps to 0 moves on to 1, so a released cell never has generation 0.
    if (++cell.generation == 0) {
        cell.generation = 1;
    }
    // Only the destructor runs; the storage stays with the cell for reuse. The callbacks are
    // cleared next, so the cell's next tween does not inherit them.
    tween->~TweenCase();
    cell.onCompleteCallback.Clear();
    // Links to the old head before the head is replaced; in the other order the cell would point
    // to itself.
    cell.nextFree = *cell.freeList;
    *cell.freeList = &cell;
}

void Tween::AddTween(TweenCase& tween) {
    // With slots 0 to 4 and slot 1 removed, the count is 4 but slot 4 is still taken, so appending
    // without compaction would overwrite it.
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

void Tween::RemoveAll() {
    if (requiresActiveReorganization) {
        ReorganizeActiveTweens();
    }
    // Kill leaves the array and the count alone, so the loop bound holds until the removal below.
    for (int i = 0; i < tweensCount; ++i) {
        if (TweenCase* tween = tweens[static_cast<std::size_t>(i)]) {
            tween->Kill();
        }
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
    // Keeps the lowest hole: removing 7, then 3, then 5 leaves 3.
    if (reorganizeFromID == -1 || reorganizeFromID > id) {
        reorganizeFromID = id;
    }
    tweens[static_cast<std::size_t>(id)] = nullptr;
    tweensCount -= 1;
    hasActiveTweens = tweensCount > 0;
    // Comes last because it destroys the tween.
    ReleaseTween(*tween.cell);
}

void Tween::ReorganizeActiveTweens() {
    if (tweensCount < 1) {
        maxActiveLookupID = -1;
        reorganizeFromID = -1;
    } else if (reorganizeFromID == maxActiveLookupID) {
        maxActiveLookupID -= 1;
        reorganizeFromID = -1;
    } else {
        // Shifts later tweens down in order. With 1 and 4 empty in slots 0 to 5, tweens 2 and 3
        // move to 1 and 2, the second hole is counted, and 5 moves to 3, the new top.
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
            // RemoveTween finds the slot through activeId, so it has to follow the move.
            slot->activeId = to;
            maxActiveLookupID = to;
            slot = nullptr;
        }
        reorganizeFromID = -1;
    }
    requiresActiveReorganization = false;
}

TweenHandle Tween::DelayedCall(float delay, TweenCallback::Callback callback, bool unscaledTime) {
    TweenHandle handle = Create<TweenCaseDefault>();
    handle.Get()->SetTime(delay).SetUnscaledMode(unscaledTime).OnComplete(callback);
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

} // namespace before
