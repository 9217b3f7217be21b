/*
 * The tween's side of its link to the registry, which holds the timing and the groups of running
 * tweens. Setters change the tween's own flags first and then tell the registry, so that it files
 * the tween by the new values. Without a registry, the progress and duration read as 0 and setting
 * them does nothing.
 */
#include "framework/TweenCase.h"

#include "framework/TweenRegistry.h"

namespace ringfall {

float TweenCase::State() const {
    return registry != nullptr ? registry->StateOf(*this) : 0.0f;
}

void TweenCase::SetState(float newState) {
    if (registry != nullptr) {
        registry->SetStateOf(*this, newState);
    }
}

float TweenCase::Delay() const {
    return registry != nullptr ? registry->DelayOf(*this) : 0.0f;
}

void TweenCase::NextState(float deltaTime) {
    if (registry != nullptr) {
        registry->NextState(*this, deltaTime);
    }
}

TweenCase& TweenCase::Kill() {
    // The flag lets a tween be marked for killing only once, however often this is called.
    if (!isKilling && registry != nullptr) {
        isActive = false;
        registry->MarkForKilling(*this);
        isKilling = true;
        registry->Changed(*this);
    }
    return *this;
}

TweenCase& TweenCase::Pause() {
    isPaused = true;
    if (registry != nullptr) {
        registry->Changed(*this);
    }
    return *this;
}

TweenCase& TweenCase::Resume() {
    isPaused = false;
    if (registry != nullptr) {
        registry->Rejoin(*this);
    }
    return *this;
}

TweenCase& TweenCase::SetUnscaledMode(bool unscaled) {
    isUnscaled = unscaled;
    if (registry != nullptr) {
        registry->Changed(*this);
    }
    return *this;
}

void TweenCase::Refile() {
    registry->Changed(*this);
}

TweenCase& TweenCase::SetTime(float newDelay) {
    if (registry != nullptr) {
        registry->SetDelayOf(*this, newDelay);
    }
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
    // Generation 0 is skipped when the counter wraps: after the highest value comes 1.
    if (++cell.generation == 0) {
        cell.generation = 1;
    }
    tween->~TweenCase();
    // The callback list belongs to the cell and outlives the tween, so it is emptied here before
    // the cell heads the free list again.
    cell.onCompleteCallback.Clear();
    cell.nextFree = *cell.freeList;
    *cell.freeList = &cell;
}

} // namespace ringfall
