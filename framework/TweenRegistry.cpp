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

// On x86-64 the first sweep is built twice, for the baseline instruction set and for AVX2.
#if defined(__x86_64__) && !defined(__EMSCRIPTEN__)
#define RINGFALL_TWEEN_AVX2 1
#else
#define RINGFALL_TWEEN_AVX2 0
#endif

namespace ringfall {

// ---------------------------------------------------------------- one per engine

TweenRegistry& TweenRegistry::Make(engine::Engine& engine) {
    engine.tweenRegistry = std::unique_ptr<TweenRegistry>(new TweenRegistry());
    return static_cast<TweenRegistry&>(*engine.tweenRegistry);
}

TweenRegistry::TweenRegistry() : advance(ChooseAdvance()) {
    Reset();
}

TweenRegistry::~TweenRegistry() {
    // The pools outlive the engine: the tweens still registered go back to them.
    Reset();
}

// ---------------------------------------------------------------- registration

void TweenRegistry::Full() {
    throw std::out_of_range("the tween registry is full: " + std::to_string(CAPACITY) +
                            " tweens are registered");
}

void TweenRegistry::MarkForKilling(TweenCase& tween) {
    killingTweens[static_cast<std::size_t>(killingTweensCount++)] = &tween;
}

// ---------------------------------------------------------------- per tween

void TweenRegistry::Restore(int record) {
    auto r = static_cast<std::size_t>(record);
    Chunk& c = ChunkOf(r);
    std::size_t lane = LaneOf(place[r]);
    c.state[lane] = c.before[lane];
    marks[static_cast<std::size_t>(place[r])] = 0;
}

void TweenRegistry::LeaveGroup(TweenCase& tween) {
    if (Pending(static_cast<std::size_t>(tween.record))) {
        Restore(tween.record);
    }
    Unfile(tween);
}

float TweenRegistry::StateOf(const TweenCase& tween) const {
    auto r = static_cast<std::size_t>(tween.record);
    if (groupOf[r] < 0) {
        return tween.restingState;
    }
    // Advanced ahead of its turn: what the callbacks before its turn see is the progress it had.
    const Chunk& c = ChunkOf(r);
    std::size_t lane = LaneOf(place[r]);
    return Pending(r) ? c.before[lane] : c.state[lane];
}

void TweenRegistry::SetStateOf(TweenCase& tween, float newState) {
    Changed(tween);
    tween.restingState = newState;
}

void TweenRegistry::NextState(TweenCase& tween, float deltaTime) {
    auto r = static_cast<std::size_t>(tween.record);
    // The general path's tweens are in no group; one that is (stepped from outside the pass) leaves it.
    if (groupOf[r] >= 0) {
        Changed(tween);
    }
    float& state = tween.restingState;
    float next = state + deltaTime / tween.delay;
    if (next == next) {
        state = next < 0.0f ? 0.0f : (next > 1.0f ? 1.0f : next);
    }
    if (state >= 1.0f) {
        tween.isCompleted = true;
    }
}

void TweenRegistry::File(int record, int g) {
    auto r = static_cast<std::size_t>(record);
    Group& group = groups[static_cast<std::size_t>(g)];
    if (group.count % LANES == 0) {
        // The last chunk is full (or there is none): take a free one.
        int taken = freeChunk;
        Chunk& c = chunks[static_cast<std::size_t>(taken)];
        freeChunk = c.next;
        c.previous = group.last;
        c.next = -1;
        if (group.last >= 0) {
            chunks[static_cast<std::size_t>(group.last)].next = static_cast<std::int16_t>(taken);
        } else {
            group.first = static_cast<std::int16_t>(taken);
        }
        group.last = static_cast<std::int16_t>(taken);
    }
    int at = group.last * LANES + group.count % LANES;
    ++group.count;
    Chunk& c = chunks[static_cast<std::size_t>(group.last)];
    std::size_t lane = LaneOf(at);
    const TweenCase& tween = *tweens[r];
    c.state[lane] = tween.restingState;
    c.delay[lane] = tween.delay;
    c.before[lane] = tween.restingState;
    if (group.stepSet) {
        c.quotient[lane] = std::bit_cast<float>(group.step) / tween.delay;
    }
    c.record[lane] = static_cast<std::int16_t>(record);
    place[r] = static_cast<std::int16_t>(at);
    groupOf[r] = static_cast<std::int16_t>(g);
    Write& w = write[r];
    w.scaled = tween.isUnscaled ? 0 : 1;
    for (int k = 0; k < 4; ++k) {
        w.from[k] = tween.lerpFrom[k];
        w.delta[k] = tween.lerpDelta[k];
    }
    tweens[r]->filed = true;
}

void TweenRegistry::Unfile(TweenCase& tween) {
    auto r = static_cast<std::size_t>(tween.record);
    Group& group = groups[static_cast<std::size_t>(groupOf[r])];
    Chunk& here = ChunkOf(r);
    std::size_t lane = LaneOf(place[r]);
    tween.restingState = here.state[lane];
    // The group's last tween takes the freed lanes.
    --group.count;
    Chunk& end = chunks[static_cast<std::size_t>(group.last)];
    std::size_t endLane = static_cast<std::size_t>(group.count % LANES);
    if (&end != &here || endLane != lane) {
        here.state[lane] = end.state[endLane];
        here.quotient[lane] = end.quotient[endLane];
        here.delay[lane] = end.delay[endLane];
        here.before[lane] = end.before[endLane];
        std::int16_t moved = end.record[endLane];
        here.record[lane] = moved;
        auto from = static_cast<std::size_t>(group.last * LANES) + endLane;
        eased[static_cast<std::size_t>(place[r])] = eased[from];
        marks[static_cast<std::size_t>(place[r])] = marks[from];
        place[static_cast<std::size_t>(moved)] = place[r];
    }
    if (endLane == 0) {
        // The last chunk is empty: it goes back to the free ones.
        int emptied = group.last;
        group.last = end.previous;
        if (group.last >= 0) {
            chunks[static_cast<std::size_t>(group.last)].next = -1;
        } else {
            group.first = -1;
        }
        end.next = static_cast<std::int16_t>(freeChunk);
        freeChunk = emptied;
    }
    groupOf[r] = NO_GROUP;
    place[r] = NO_PLACE;
    tween.filed = false;
}

void TweenRegistry::FileChanged() {
    for (int i = 0; joiningCount > 0 && i < tweensCount; ++i) {
        auto r = static_cast<std::size_t>(i);
        if (groupOf[r] != JOINING) {
            continue;
        }
        groupOf[r] = NO_GROUP;
        --joiningCount;
        const TweenCase& tween = *tweens[r];
        if (tween.isActive && !tween.isPaused && tween.kind != TweenCase::Kind::Custom) {
            File(i, tween.curve * 2 + (tween.isUnscaled ? 1 : 0));
        }
    }
}

// ---------------------------------------------------------------- the pass

// The mark of a tween the first sweep advanced in the pass marked `mark`: odd once it reached its end.
[[gnu::always_inline]] inline std::uint32_t MarkFor(float state, std::uint32_t mark) {
    return mark | (state >= 1.0f ? 1u : 0u);
}

// The first sweep over one chunk: the same operations, in the same order, as NextState, the curve and
// Invoke's interpolation, so the values are those the tween's own step gives. Every lane runs, the unused
// ones too, so that the loops have a fixed length and no branch: the compiler runs them in vector registers
// (the values do not depend on it: every operation is the same in a vector lane as on its own). Returns
// whether a lane in use has a progress beyond 0..1. Each lane's eased progress and mark are stored in the
// lane's own place. Takes the chunk whole, its type deduced, so that the call passes every argument in a
// register.
template <int C, class Chunk>
[[gnu::always_inline]] inline bool AdvanceLanes(Chunk& chunk, float* __restrict eased,
                                                std::uint32_t* __restrict marks, std::uint32_t mark,
                                                bool newStep, float step, int used) {
    constexpr curves::Curve unit = curves::UNIT[C];
    constexpr int LANES = 16;
    float* __restrict state = chunk.state;
    float* __restrict quotient = chunk.quotient;
    const float* __restrict delay = chunk.delay;
    float* __restrict before = chunk.before;
    if (newStep) {
        for (int j = 0; j < LANES; ++j) {
            quotient[j] = step / delay[j];
        }
    }
    for (int j = 0; j < LANES; ++j) {
        float s = state[j];
        before[j] = s;
        float next = s + quotient[j];
        float clamped = next < 0.0f ? 0.0f : (next > 1.0f ? 1.0f : next);
        state[j] = next == next ? clamped : s;
    }
    for (int j = 0; j < LANES; ++j) {
        eased[j] = unit(state[j]);
        marks[j] = MarkFor(state[j], mark);
    }
    int outside = 0;
    for (int j = 0; j < LANES; ++j) {
        outside |= (j < used && !(state[j] >= 0.0f && state[j] <= 1.0f)) ? 1 : 0;
    }
    return outside != 0;
}

template <int C, class Chunk>
bool AdvanceLanesPlain(Chunk& chunk, float* eased, std::uint32_t* marks, std::uint32_t mark, bool newStep,
                       float step, int used) {
    return AdvanceLanes<C>(chunk, eased, marks, mark, newStep, step, used);
}

#if RINGFALL_TWEEN_AVX2
// The same for processors with AVX2, whose wider vectors also shift and convert 64-bit integers, which the
// curves' sines and powers need, and with AVX-512, whose vectors are wider again. Chosen at run time; no
// fused multiply-adds either way.
template <int C, class Chunk>
[[gnu::target("avx2")]] bool AdvanceLanesAvx2(Chunk& chunk, float* eased, std::uint32_t* marks,
                                              std::uint32_t mark, bool newStep, float step, int used) {
    return AdvanceLanes<C>(chunk, eased, marks, mark, newStep, step, used);
}
template <int C, class Chunk>
[[gnu::target("avx512f,avx512dq,avx512vl,avx512bw")]] bool
AdvanceLanesAvx512(Chunk& chunk, float* eased, std::uint32_t* marks, std::uint32_t mark, bool newStep,
                   float step, int used) {
    return AdvanceLanes<C>(chunk, eased, marks, mark, newStep, step, used);
}
#endif

template <int C, int Isa> void TweenRegistry::AdvanceGroup(TweenRegistry& reg, int g, float step) {
    constexpr curves::Curve any = curves::ALL[C];
#if RINGFALL_TWEEN_AVX2
    constexpr auto lanes = Isa == 2   ? &AdvanceLanesAvx512<C, Chunk>
                           : Isa == 1 ? &AdvanceLanesAvx2<C, Chunk>
                                      : &AdvanceLanesPlain<C, Chunk>;
#else
    constexpr auto lanes = &AdvanceLanesPlain<C, Chunk>;
#endif
    Group& group = reg.groups[static_cast<std::size_t>(g)];
    auto stepBits = std::bit_cast<std::uint32_t>(step);
    const bool newStep = !group.stepSet || group.step != stepBits;
    group.step = stepBits;
    group.stepSet = true;
    const std::uint32_t mark = reg.pass << 1;
    int left = group.count;
    for (int at = group.first; at >= 0; at = reg.chunks[static_cast<std::size_t>(at)].next) {
        Chunk& c = reg.chunks[static_cast<std::size_t>(at)];
        const int used = left < LANES ? left : LANES;
        left -= used;
        float* eased = &reg.eased[static_cast<std::size_t>(at * LANES)];
        std::uint32_t* marks = &reg.marks[static_cast<std::size_t>(at * LANES)];
        if (lanes(c, eased, marks, mark, newStep, step, used)) [[unlikely]] {
            // A progress set from outside to a value beyond 0..1 (or NaN) stays so while a NaN step keeps
            // it: the curve's general form takes those lanes.
            for (int j = 0; j < used; ++j) {
                eased[j] = any(c.state[j]);
            }
        }
    }
}

template <int Isa, std::size_t... I> constexpr auto TweenRegistry::AdvanceTable(std::index_sequence<I...>) {
    return std::array<Advance, sizeof...(I)>{&TweenRegistry::AdvanceGroup<static_cast<int>(I), Isa>...};
}

const TweenRegistry::Advance* TweenRegistry::ChooseAdvance() {
    static constexpr auto PLAIN = AdvanceTableFor<0>();
#if RINGFALL_TWEEN_AVX2
    static constexpr auto AVX2 = AdvanceTableFor<1>();
    static constexpr auto AVX512 = AdvanceTableFor<2>();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
        __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512bw")) {
        return AVX512.data();
    }
    if (__builtin_cpu_supports("avx2")) {
        return AVX2.data();
    }
#endif
    return PLAIN.data();
}

// What Invoke writes for each kind the pass knows, from the eased progress of the first sweep: each
// component is from + delta * eased, the operations Invoke's interpolation does.
[[gnu::always_inline]] inline void TweenRegistry::WriteStep(int record) {
    auto r = static_cast<std::size_t>(record);
    const Write& w = write[r];
    const float e = eased[static_cast<std::size_t>(place[r])];
    const Float4 v = w.from + w.delta * Float4{e, e, e, e};
    void* target = w.target;
    switch (w.kind) {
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

// The same for a tween midway of a kind that writes a target (a float tween's callback is raised by the
// pass itself). Only the components the kind writes are computed.
[[gnu::always_inline]] inline void TweenRegistry::WriteTarget(const Write& w, float e) {
    void* target = w.target;
    switch (w.kind) {
    case TweenCase::Kind::PositionX:
        static_cast<engine::Transform*>(target)->SetPositionX(w.from[0] + w.delta[0] * e);
        return;
    case TweenCase::Kind::PositionY:
        static_cast<engine::Transform*>(target)->SetPositionY(w.from[0] + w.delta[0] * e);
        return;
    case TweenCase::Kind::LocalRotate: {
        const Float4 v = w.from + w.delta * Float4{e, e, e, e};
        static_cast<engine::Transform*>(target)->SetLocalRotation({v[0], v[1], v[2], v[3]});
        return;
    }
    case TweenCase::Kind::Scale: {
        const Float4 v = w.from + w.delta * Float4{e, e, e, e};
        static_cast<engine::Transform*>(target)->SetLocalScale({v[0], v[1], v[2]});
        return;
    }
    case TweenCase::Kind::ImageFade:
        static_cast<engine::Image*>(target)->color.a = w.from[0] + w.delta[0] * e;
        return;
    case TweenCase::Kind::AudioVolume:
        static_cast<engine::AudioSource*>(target)->volume = w.from[0] + w.delta[0] * e;
        return;
    case TweenCase::Kind::Float:
    case TweenCase::Kind::Delay:
    case TweenCase::Kind::Custom:
        return;
    }
}

namespace {

// x == 0.0 (either zero; not a NaN), from the bits: cheaper than the floating-point comparison, which
// also has to rule out a NaN.
inline bool IsZero(const double& x) {
    return (std::bit_cast<std::uint64_t>(x) << 1) == 0;
}
} // namespace

void TweenRegistry::Update(float scaledStep, float unscaledStep, const double& timeScale) {
    if (!hasActiveTweens) {
        return;
    }
    if (requiresActiveReorganization) {
        ReorganizeActiveTweens();
    }
    if (joiningCount > 0) {
        FileChanged();
    }
    pass = pass + 1 < (1u << 31) ? pass + 1 : 1;
    // The mark of a tween the first sweep advanced this pass and that has not reached its end.
    const std::uint32_t mark = pass << 1;
    // A time scale of 0 freezes scaled tweens. Callbacks may change it: it is read again after each one.
    bool frozen = timeScale == 0.0;
    for (int g = 0; g < GROUPS; ++g) {
        if (groups[static_cast<std::size_t>(g)].count == 0) {
            continue;
        }
        bool unscaled = (g & 1) != 0;
        if (!unscaled && frozen) {
            continue;
        }
        advance[static_cast<std::size_t>(g >> 1)](*this, g, unscaled ? unscaledStep : scaledStep);
    }

    // Nothing frees a tween before the removal step below, so `tween` stays valid through its callbacks,
    // whatever they create, kill, pause or resume.
    TweenCase* current = nullptr;
    try {
        // The count is read again after every turn that ran a callback or a tween's own code: tweens created
        // then run in this pass too. (Writing a target creates none.)
        int count = tweensCount;
        turn = -1;
        for (int i = 0; i < count; ++i) {
            // No slot below the count is empty during the pass: the registry was closed up before it,
            // and tweens leave only after it.
            auto r = static_cast<std::size_t>(i);
            // The targets are objects all over the heap: ask for the ones a few turns on ahead of time, one
            // line each (what a write reads and writes of a transform lies in its first line). The records
            // past the last tween hold none, so no bound is checked here.
            __builtin_prefetch(write[r + PREFETCH_DISTANCE].target);
            TweenCase* tween;
            // The first sweep's mark: this pass's midway, this pass's end, or anything else (not advanced by
            // it, or put back since): the general path.
            const auto p = static_cast<std::size_t>(place[r]);
            const std::uint32_t m = marks[p];
            if (m == mark) {
                const Write& w = write[r];
                if (frozen && w.scaled != 0) {
                    Restore(i);
                    continue;
                }
                // A float tween raises its callback; one dispatch on the kind writes any other's target.
                if (w.kind != TweenCase::Kind::Float) {
                    WriteTarget(w, eased[p]);
                    continue;
                }
                tween = tweens[r];
                current = tween;
                turn = i;
                static_cast<TweenFloatCallback*>(w.target)->Invoke(w.from[0] + w.delta[0] * eased[p]);
            } else if (m == (mark | 1u)) {
                if (frozen && write[r].scaled != 0) {
                    Restore(i);
                    continue;
                }
                tween = tweens[r];
                tween->isCompleted = true;
                current = tween;
                turn = i;
                WriteStep(i);
            } else {
                tween = tweens[r];
                if (!tween->isActive || tween->isPaused) {
                    continue;
                }
                turn = i;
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
            frozen = IsZero(timeScale);
            count = tweensCount;
        }
    } catch (...) {
        // A callback threw. Finish the completion it interrupted, so its callbacks do not run again on every
        // later pass, put back the tweens whose turn has not come, and keep the registry consistent before
        // the error goes on.
        if (current != nullptr && current->isCompleted) {
            current->Kill();
        }
        RestorePending();
        turn = CAPACITY;
        RemoveKilledTweens();
        throw;
    }
    turn = CAPACITY;
    RemoveKilledTweens();
}

void TweenRegistry::RestorePending() {
    for (int i = 0; i < tweensCount; ++i) {
        auto r = static_cast<std::size_t>(i);
        if (tweens[r] != nullptr && groupOf[r] >= 0 && Pending(r)) {
            Restore(i);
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

    auto r = static_cast<std::size_t>(tween.record);
    if (groupOf[r] >= 0) {
        Unfile(tween);
    }
    if (groupOf[r] == JOINING) {
        groupOf[r] = NO_GROUP;
        --joiningCount;
    }
    write[r].target = NO_TARGET;
    tween.record = -1;
    tween.registry = nullptr;
    ReleaseTween(*tween.cell);
}

void TweenRegistry::MoveRecord(int from, int to) {
    auto f = static_cast<std::size_t>(from);
    auto t = static_cast<std::size_t>(to);
    write[t] = write[f];
    groupOf[t] = groupOf[f];
    place[t] = place[f];
    groupOf[f] = NO_GROUP;
    place[f] = NO_PLACE;
    write[f].target = NO_TARGET;
    if (groupOf[t] >= 0) {
        ChunkOf(t).record[LaneOf(place[t])] = static_cast<std::int16_t>(to);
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
    groupOf.fill(NO_GROUP);
    place.fill(NO_PLACE);
    eased.fill(0.0f);
    marks.fill(0);
    for (Write& w : write) {
        w.target = NO_TARGET;
    }
    joiningCount = 0;
    groups.fill(Group{});
    freeChunk = -1;
    for (int c = CHUNKS; c-- > 0;) {
        chunks[static_cast<std::size_t>(c)].next = static_cast<std::int16_t>(freeChunk);
        freeChunk = c;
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
