// What the creation functions return: a caller's reference to one tween, whose configuring calls chain
// (`DOMoveY(t, y, 0.05f).SetEasing(Ease::Type::BounceOut).OnComplete(done)`).
//
// Tweens live in pooled cells and go back to their pool when the registry removes them, so that creating
// tweens during play reuses memory. A handle remembers the cell and the generation the cell had when the
// tween was made; once the tween has been removed the generations differ and the handle refers to nothing:
// its calls change nothing, and it never reaches a later tween that reuses the cell. Until the removal (a
// killed tween stays registered to the end of the next update pass) the handle still reaches the tween.
// Handles are trivially copyable, so callbacks can capture them.
#pragma once

#include <cstdint>
#include <type_traits>

#include "framework/Ease.h"
#include "framework/TweenCallback.h"
#include "framework/TweenCase.h"
#include "framework/TweenCell.h"

namespace ringfall {

class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(const TweenCase& tween) : cell(tween.cell), generation(tween.cell->generation) {}

    // The tween, or null once it has been removed from the registry (or for an empty handle).
    TweenCase* Get() const {
        return cell != nullptr && cell->generation == generation ? cell->tween : nullptr;
    }
    explicit operator bool() const { return Get() != nullptr; }
    // Registered and not killed.
    bool IsActive() const {
        TweenCase* t = Get();
        return t != nullptr && t->isActive;
    }

    TweenHandle Kill() const {
        return Apply([](TweenCase& t) { t.Kill(); });
    }
    TweenHandle Pause() const {
        return Apply([](TweenCase& t) { t.Pause(); });
    }
    TweenHandle Resume() const {
        return Apply([](TweenCase& t) { t.Resume(); });
    }
    TweenHandle SetUnscaledMode(bool isUnscaled) const {
        return Apply([isUnscaled](TweenCase& t) { t.SetUnscaledMode(isUnscaled); });
    }
    TweenHandle SetEasing(Ease::Type ease) const {
        return Apply([ease](TweenCase& t) { t.SetEasing(ease); });
    }
    TweenHandle SetTime(float newDelay) const {
        return Apply([newDelay](TweenCase& t) { t.SetTime(newDelay); });
    }
    TweenHandle BindTo(const engine::SceneObject& object) const {
        return Apply([&object](TweenCase& t) { t.BindTo(object); });
    }
    TweenHandle OnComplete(TweenCallback::Callback callback) const {
        return Apply([&callback](TweenCase& t) { t.OnComplete(callback); });
    }

    bool operator==(const TweenHandle&) const = default;

private:
    template <class F> TweenHandle Apply(F f) const {
        if (TweenCase* t = Get()) {
            f(*t);
        }
        return *this;
    }

    TweenCell* cell = nullptr;
    std::uint32_t generation = 0;
};

static_assert(std::is_trivially_copyable_v<TweenHandle>, "callbacks capture handles by copy");

} // namespace ringfall
