#include "framework/TweenRegistry.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/AudioSource.h"
#include "engine/Image.h"
#include "engine/Transform.h"
#include "framework/TweenCallback.h"

namespace ringfall {

// ---------------------------------------------------------------- one per engine

TweenRegistry& TweenRegistry::Of(engine::Engine& engine) {
    if (engine.tweenRegistry == nullptr) [[unlikely]] {
        engine.tweenRegistry = std::unique_ptr<TweenRegistry>(new TweenRegistry());
    }
    return static_cast<TweenRegistry&>(*engine.tweenRegistry);
}

TweenRegistry::TweenRegistry() {
    Reset();
}

TweenRegistry::~TweenRegistry() {
    // The pools outlive the engine: the tweens still registered go back to them.
    Reset();
}

// ---------------------------------------------------------------- registration

void TweenRegistry::Add(TweenCase& tween) {
    if (requiresActiveReorganization) {
        ReorganizeActiveTweens();
    }
    int n = tweensCount;
    if (n == CAPACITY) {
        throw std::out_of_range("the tween registry is full: " + std::to_string(CAPACITY) +
                                " tweens are registered");
    }
    // A tween's record is its slot: the second sweep reads the records in slot order.
    int record = n;
    auto r = static_cast<std::size_t>(record);
    tween.registry = this;
    tween.record = record;
    Hot& h = hot[r];
    h.state = 0.0f;
    h.quotient = 0.0f;
    delay[r] = 0.0f;
    h.mark = 0;
    for (int k = 0; k < 4; ++k) {
        h.from[k] = tween.lerpFrom[k];
        h.delta[k] = tween.lerpDelta[k];
    }
    write[r] = {tween.target, tween.kind, 1};
    groupOf[r] = -1;

    tween.isActive = true;
    maxActiveLookupID = n;
    tween.activeId = n;
    tweens[static_cast<std::size_t>(n)] = &tween;
    tweensCount = n + 1;
    hasActiveTweens = true;
    Changed(tween);
}

void TweenRegistry::MarkForKilling(TweenCase& tween) {
    killingTweens[static_cast<std::size_t>(killingTweensCount++)] = &tween;
}

// ---------------------------------------------------------------- per tween

void TweenRegistry::Changed(TweenCase& tween) {
    if (tween.registry != this || tween.record < 0) {
        return;
    }
    auto r = static_cast<std::size_t>(tween.record);
    if (Pending(r)) {
        hot[r].state = hot[r].before;
        hot[r].mark = 0;
    }
    int group = -1;
    if (tween.isActive && !tween.isPaused && tween.kind != TweenCase::Kind::Custom) {
        group = tween.curve * 2 + (tween.isUnscaled ? 1 : 0);
    }
    write[r].scaled = tween.isUnscaled ? 0 : 1;
    if (groupOf[r] != group) {
        Unfile(tween.record);
        if (group >= 0) {
            File(tween.record, group);
        }
    }
}

float TweenRegistry::StateOf(const TweenCase& tween) const {
    auto r = static_cast<std::size_t>(tween.record);
    // Advanced ahead of its turn: what the callbacks before its turn see is the progress it had.
    return Pending(r) ? hot[r].before : hot[r].state;
}

void TweenRegistry::SetStateOf(TweenCase& tween, float newState) {
    Changed(tween);
    hot[static_cast<std::size_t>(tween.record)].state = newState;
}

void TweenRegistry::SetDelayOf(TweenCase& tween, float newDelay) {
    Changed(tween);
    auto r = static_cast<std::size_t>(tween.record);
    delay[r] = newDelay;
    Requote(tween.record);
}

void TweenRegistry::NextState(TweenCase& tween, float deltaTime) {
    Changed(tween);
    auto r = static_cast<std::size_t>(tween.record);
    Hot& h = hot[r];
    float next = h.state + deltaTime / delay[r];
    if (next == next) {
        h.state = next < 0.0f ? 0.0f : (next > 1.0f ? 1.0f : next);
    }
    if (h.state >= 1.0f) {
        tween.isCompleted = true;
    }
}

void TweenRegistry::File(int record, int group) {
    auto g = static_cast<std::size_t>(group);
    auto r = static_cast<std::size_t>(record);
    int& count = membersCount[g];
    members[g][static_cast<std::size_t>(count)] = static_cast<std::int16_t>(record);
    placeInGroup[r] = static_cast<std::int16_t>(count);
    groupOf[r] = static_cast<std::int16_t>(group);
    ++count;
    Requote(record);
}

void TweenRegistry::Requote(int record) {
    auto r = static_cast<std::size_t>(record);
    int group = groupOf[r];
    if (group >= 0 && groupStepSet[static_cast<std::size_t>(group)]) {
        hot[r].quotient = std::bit_cast<float>(groupStep[static_cast<std::size_t>(group)]) / delay[r];
    }
}

void TweenRegistry::Unfile(int record) {
    auto r = static_cast<std::size_t>(record);
    int group = groupOf[r];
    if (group < 0) {
        return;
    }
    auto g = static_cast<std::size_t>(group);
    int last = members[g][static_cast<std::size_t>(--membersCount[g])];
    int place = placeInGroup[r];
    members[g][static_cast<std::size_t>(place)] = static_cast<std::int16_t>(last);
    placeInGroup[static_cast<std::size_t>(last)] = static_cast<std::int16_t>(place);
    groupOf[r] = -1;
}

// ---------------------------------------------------------------- the pass

// The first sweep over one group: the same operations, in the same order, as NextState, the curve and
// Invoke's interpolation, so the values are those the tween's own step gives.
template <int C> void TweenRegistry::AdvanceGroup(TweenRegistry& reg, int group, float step) {
    constexpr curves::Curve curve = curves::ALL[C];
    auto g = static_cast<std::size_t>(group);
    const auto& list = reg.members[g];
    const int n = reg.membersCount[g];
    auto stepBits = std::bit_cast<std::uint32_t>(step);
    const bool newStep = !reg.groupStepSet[g] || reg.groupStep[g] != stepBits;
    reg.groupStep[g] = stepBits;
    reg.groupStepSet[g] = true;
    const std::uint32_t mark = reg.pass << 1;
    for (int j = 0; j < n; ++j) {
        auto r = static_cast<std::size_t>(list[static_cast<std::size_t>(j)]);
        Hot& h = reg.hot[r];
        if (newStep) {
            h.quotient = step / reg.delay[r];
        }
        float s = h.state;
        h.before = s;
        float next = s + h.quotient;
        if (next == next) {
            s = next < 0.0f ? 0.0f : (next > 1.0f ? 1.0f : next);
        }
        h.state = s;
        h.mark = mark | (s >= 1.0f ? 1u : 0u);
        float e = curve(s);
        h.value = h.from + h.delta * Float4{e, e, e, e};
    }
}

namespace {
using Advance = void (*)(TweenRegistry&, int, float);
}

template <std::size_t... I> constexpr auto TweenRegistry::AdvanceTable(std::index_sequence<I...>) {
    return std::array<Advance, sizeof...(I)>{&TweenRegistry::AdvanceGroup<static_cast<int>(I)>...};
}

// What Invoke writes for each kind the pass knows, from the value of the first sweep.
inline void TweenRegistry::WriteStep(int record) {
    auto r = static_cast<std::size_t>(record);
    const Float4& v = hot[r].value;
    void* target = write[r].target;
    switch (write[r].kind) {
    case TweenCase::Kind::PositionX: {
        auto* t = static_cast<engine::Transform*>(target);
        engine::Vector3 p = t->Position();
        t->SetPosition({v[0], p.y, p.z});
        break;
    }
    case TweenCase::Kind::PositionY: {
        auto* t = static_cast<engine::Transform*>(target);
        engine::Vector3 p = t->Position();
        t->SetPosition({p.x, v[0], p.z});
        break;
    }
    case TweenCase::Kind::LocalRotate:
        static_cast<engine::Transform*>(target)->SetLocalRotation({v[0], v[1], v[2], v[3]});
        break;
    case TweenCase::Kind::Scale:
        static_cast<engine::Transform*>(target)->SetLocalScale({v[0], v[1], v[2]});
        break;
    case TweenCase::Kind::ImageFade:
        static_cast<engine::Image*>(target)->color.a = v[0];
        break;
    case TweenCase::Kind::AudioVolume:
        static_cast<engine::AudioSource*>(target)->volume = v[0];
        break;
    case TweenCase::Kind::Float:
        static_cast<TweenFloatCallback*>(target)->Invoke(v[0]);
        break;
    case TweenCase::Kind::Delay:
    case TweenCase::Kind::Custom:
        break;
    }
}

void TweenRegistry::Update(float scaledStep, float unscaledStep, const double& timeScale) {
    static constexpr auto ADVANCE = AdvanceTable(std::make_index_sequence<curves::COUNT>{});
    if (!hasActiveTweens) {
        return;
    }
    if (requiresActiveReorganization) {
        ReorganizeActiveTweens();
    }
    pass = pass + 1 < (1u << 31) ? pass + 1 : 1;
    // A time scale of 0 freezes scaled tweens. Callbacks may change it: it is read again after each one.
    bool frozen = timeScale == 0.0;
    for (int g = 0; g < GROUPS; ++g) {
        if (membersCount[static_cast<std::size_t>(g)] == 0) {
            continue;
        }
        bool unscaled = (g & 1) != 0;
        if (!unscaled && frozen) {
            continue;
        }
        ADVANCE[static_cast<std::size_t>(g >> 1)](*this, g, unscaled ? unscaledStep : scaledStep);
    }

    // Nothing frees a tween before the removal step below, so `tween` stays valid through its callbacks,
    // whatever they create, kill, pause or resume.
    TweenCase* current = nullptr;
    try {
        // tweensCount is read on every round: tweens created by callbacks run in this pass too.
        for (int i = 0; i < tweensCount; ++i) {
            // No slot below the count is empty during the pass: the registry was closed up before it,
            // and tweens leave only after it.
            int record = i;
            auto r = static_cast<std::size_t>(record);
            TweenCase* tween;
            Hot& h = hot[r];
            if (h.mark >> 1 == pass) {
                bool end = (h.mark & 1u) != 0;
                h.mark = 0;
                if (frozen && write[r].scaled != 0) {
                    h.state = h.before;
                    continue;
                }
                if (!end && write[r].kind != TweenCase::Kind::Float) {
                    WriteStep(record);
                    continue;
                }
                tween = tweens[r];
                if (end) {
                    tween->isCompleted = true;
                }
                current = tween;
                WriteStep(record);
            } else {
                tween = tweens[static_cast<std::size_t>(i)];
                if (!tween->isActive || tween->isPaused) {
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
            }
            // A tween killed while it wrote its last value keeps its promise: no end value, no callbacks.
            if (tween->isCompleted && tween->isActive) {
                tween->DefaultComplete();
                tween->onCompleteCallback.Invoke();
                tween->Kill();
            }
            current = nullptr;
            frozen = timeScale == 0.0;
        }
    } catch (...) {
        // A callback threw. Finish the completion it interrupted, so its callbacks do not run again on every
        // later pass, put back the tweens whose turn has not come, and keep the registry consistent before
        // the error goes on.
        if (current != nullptr && current->isCompleted) {
            current->Kill();
        }
        RestorePending();
        RemoveKilledTweens();
        throw;
    }
    RemoveKilledTweens();
}

void TweenRegistry::RestorePending() {
    for (int i = 0; i < tweensCount; ++i) {
        if (tweens[static_cast<std::size_t>(i)] != nullptr && Pending(static_cast<std::size_t>(i))) {
            Hot& h = hot[static_cast<std::size_t>(i)];
            h.state = h.before;
            h.mark = 0;
        }
    }
}

// ---------------------------------------------------------------- removal and compaction

void TweenRegistry::RemoveKilledTweens() {
    for (int k = killingTweensCount - 1; k >= 0; --k) {
        RemoveTween(*killingTweens[static_cast<std::size_t>(k)]);
    }
    killingTweensCount = 0;
}

void TweenRegistry::RemoveTween(TweenCase& tween) {
    int id = tween.activeId;
    tween.activeId = -1;
    requiresActiveReorganization = true;
    if (reorganizeFromID == -1 || reorganizeFromID > id) {
        reorganizeFromID = id;
    }
    tweens[static_cast<std::size_t>(id)] = nullptr;
    tweensCount -= 1;
    hasActiveTweens = tweensCount > 0;

    int record = tween.record;
    Unfile(record);
    tween.record = -1;
    tween.registry = nullptr;
    ReleaseTween(*tween.cell);
}

void TweenRegistry::MoveRecord(int from, int to) {
    auto f = static_cast<std::size_t>(from);
    auto t = static_cast<std::size_t>(to);
    hot[t] = hot[f];
    write[t] = write[f];
    delay[t] = delay[f];
    groupOf[t] = groupOf[f];
    placeInGroup[t] = placeInGroup[f];
    groupOf[f] = -1;
    if (groupOf[t] >= 0) {
        members[static_cast<std::size_t>(groupOf[t])][static_cast<std::size_t>(placeInGroup[t])] =
            static_cast<std::int16_t>(to);
    }
    tweens[t]->record = to;
}

void TweenRegistry::ReorganizeActiveTweens() {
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
            auto from = static_cast<std::size_t>(j);
            TweenCase*& slot = tweens[from];
            if (slot == nullptr) {
                holes += 1;
                continue;
            }
            int to = j - holes;
            tweens[static_cast<std::size_t>(to)] = slot;
            MoveRecord(j, to);
            slot->activeId = to;
            maxActiveLookupID = to;
            slot = nullptr;
        }
        reorganizeFromID = -1;
    }
    requiresActiveReorganization = false;
}

void TweenRegistry::Reset() {
    for (TweenCase*& slot : tweens) {
        if (slot != nullptr) {
            slot->registry = nullptr;
            slot->record = -1;
            ReleaseTween(*slot->cell);
            slot = nullptr;
        }
    }
    groupOf.fill(-1);
    for (Hot& h : hot) {
        h.mark = 0;
    }
    membersCount.fill(0);
    groupStepSet.fill(false);
    killingTweens.fill(nullptr);
    killingTweensCount = 0;
    tweensCount = 0;
    hasActiveTweens = false;
    requiresActiveReorganization = false;
    reorganizeFromID = -1;
    maxActiveLookupID = -1;
}

// ---------------------------------------------------------------- bulk operations

template <class F> void TweenRegistry::ForEachRegistered(F f) {
    if (requiresActiveReorganization) {
        ReorganizeActiveTweens();
    }
    for (int i = 0; i < tweensCount; ++i) {
        if (TweenCase* tween = tweens[static_cast<std::size_t>(i)]) {
            f(*tween);
        }
    }
}

void TweenRegistry::PauseAll() {
    ForEachRegistered([](TweenCase& tween) { tween.Pause(); });
}

void TweenRegistry::ResumeAll() {
    ForEachRegistered([](TweenCase& tween) { tween.Resume(); });
}

void TweenRegistry::RemoveAll() {
    ForEachRegistered([](TweenCase& tween) { tween.Kill(); });
}

void TweenRegistry::KillBoundTo(std::span<engine::SceneObject* const> objects) {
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

} // namespace ringfall
