#include "framework/TweenCase.h"

#include "framework/Tween.h"

namespace ringfall {

TweenCase::TweenCase(TweenCell& home)
    : easeFunction(&Ease::GetFunction(Ease::Type::Linear)), onCompleteCallback(home.onCompleteCallback),
      cell(&home) {}

TweenCase& TweenCase::Kill() {
    if (!isKilling) {
        isActive = false;
        Tween::MarkForKilling(*this);
        isKilling = true;
    }
    return *this;
}

TweenCase& TweenCase::Pause() {
    isPaused = true;
    return *this;
}

TweenCase& TweenCase::Resume() {
    isPaused = false;
    return *this;
}

TweenCase& TweenCase::SetUnscaledMode(bool unscaled) {
    isUnscaled = unscaled;
    return *this;
}

TweenCase& TweenCase::SetEasing(Ease::Type ease) {
    easeFunction = &Ease::GetFunction(ease);
    return *this;
}

TweenCase& TweenCase::SetTime(float newDelay) {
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
    if (++cell.generation == 0) {
        cell.generation = 1;
    }
    tween->~TweenCase();
    cell.onCompleteCallback.Clear();
    cell.nextFree = *cell.freeList;
    *cell.freeList = &cell;
}

} // namespace ringfall
