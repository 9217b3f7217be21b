// The running tweens of one engine and the update pass over them. Each engine has its own registry, made
// on first use and emptied when a later engine takes over its place; Tween's static fronts reach the one of
// Engine::Current().
//
// The registry is a fixed array of slots in registration order. Removing a tween only empties its slot; the
// array is closed up lazily, at the start of the next update pass or before the next registration, in one
// forward sweep that keeps the registration order.
//
// The pass runs in two sweeps. The first advances every running tween of a known kind and computes the
// value it writes, group by group (one group per curve and time mode), over plain arrays: none of this reads
// a target. A group keeps its tweens' progress and duration in chunks of sixteen lanes, a field after
// another, so that its loop, with the curve inlined, runs sixteen tweens side by side in vector registers;
// it leaves each tween's eased progress and mark beside its lanes. The second sweep goes through
// the slots in order, reads each tween's end values and target from one record per slot, writes the values
// and runs the callbacks, so every target ends the pass as it would if each tween were advanced and written
// in turn. A tween that a callback changes before its turn (killed,
// paused, retimed, re-eased) is put back as it was before the pass and takes the general path at its turn,
// as do tweens made during the pass and Custom ones.
//
// A tween joins its group at the start of the pass after it was made or changed, not at once: making a tween
// and configuring it (time, easing, time mode) then only stores values, and a tween killed before its first
// pass never joins.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

#include "engine/Engine.h"
#include "framework/EaseCurves.h"
#include "framework/TweenCase.h"

namespace ringfall {

class Tween;

// Kept by the engine it belongs to (made on first use, destroyed with the engine once its objects are gone),
// so two engines never share one.
class TweenRegistry final : public engine::EngineAttachment {
public:
    static constexpr int CAPACITY = 1000;
    using Slots = std::array<TweenCase*, CAPACITY>;

    // The registry of `engine`; a fresh engine gets an empty one.
    static TweenRegistry& Of(engine::Engine& engine) {
        if (engine.tweenRegistry == nullptr) [[unlikely]] {
            return Make(engine);
        }
        return static_cast<TweenRegistry&>(*engine.tweenRegistry);
    }
    static TweenRegistry& Current() { return Of(engine::Engine::Current()); }

    ~TweenRegistry() override;
    TweenRegistry(const TweenRegistry&) = delete;
    TweenRegistry& operator=(const TweenRegistry&) = delete;

    // Registers `tween` with the duration `delay`. Throws std::out_of_range when CAPACITY tweens are
    // registered; nothing is registered then.
    // Inline: every tween made goes through here.
    void Add(TweenCase& tween, float duration = 0.0f) {
        if (requiresActiveReorganization) {
            ReorganizeActiveTweens();
        }
        int n = tweensCount;
        if (n == CAPACITY) [[unlikely]] {
            Full();
        }
        // A tween's record is its slot: the second sweep reads the records in slot order. A tween joins no
        // group here, so it has no result yet: removal and closing up leave a free slot without a place.
        auto r = static_cast<std::size_t>(n);
        tween.registry = this;
        tween.record = n;
        tween.restingState = 0.0f;
        tween.delay = duration;
        Write& w = write[r];
        // A tween with no target (a delayed call, a custom one) has its own line asked for.
        w.target = tween.target != nullptr ? tween.target : &tween;
        w.kind = tween.kind;
        w.scaled = static_cast<std::uint8_t>(tween.isUnscaled ? 0 : 1);
        groupOf[r] = JOINING;
        ++joiningCount;

        tween.isActive = true;
        maxActiveLookupID = n;
        tween.activeId = n;
        tweens[r] = &tween;
        tweensCount = n + 1;
        hasActiveTweens = true;
    }
    void Update(float scaledStep, float unscaledStep, const double& timeScale);
    void PauseAll();
    void ResumeAll();
    void RemoveAll();
    void KillBoundTo(std::span<engine::SceneObject* const> objects);
    // Drops every tween and returns to the initial state.
    void Reset();

    // The live host of this engine's tweens, if any.
    Tween* host = nullptr;

    const Slots& Tweens() const { return tweens; }
    int TweensCount() const { return tweensCount; }
    std::span<TweenCase* const> KillingTweens() const {
        return {killingTweens.data(), static_cast<std::size_t>(killingTweensCount)};
    }
    bool HasActiveTweens() const { return hasActiveTweens; }
    bool RequiresActiveReorganization() const { return requiresActiveReorganization; }
    int ReorganizeFromID() const { return reorganizeFromID; }
    int MaxActiveLookupID() const { return maxActiveLookupID; }

private:
    friend class TweenCase;

    // One group per curve and time mode: group = curve * 2 + unscaled.
    static constexpr int GROUPS = curves::COUNT * 2;
    static constexpr int LANES = 16;
    // Every group may have one chunk partly filled besides the full ones.
    static constexpr int CHUNKS = CAPACITY / LANES + GROUPS;
    static constexpr std::int16_t NO_GROUP = -1;
    static constexpr std::int16_t JOINING = -2;
    // How many turns ahead the second sweep asks for a tween's target.
    static constexpr int PREFETCH_DISTANCE = 12;
    // The target of a record that holds no tween: a line of its own, so that asking for a record's target
    // ahead of its turn needs no check (asking for an unmapped address costs as much as a miss).
    alignas(64) static inline std::byte emptyTarget[64] = {};
    static constexpr void* NO_TARGET = emptyTarget;

    TweenRegistry();
    static TweenRegistry& Make(engine::Engine& engine);
    [[noreturn]] static void Full();

    // The tween's step parameters changed: if it is in a group, it leaves it (put back first if the first
    // sweep already advanced it and its turn has not come) and joins the one it now belongs to at the next
    // pass. A tween in no group has nothing to leave: it is waiting to join, or paused, killed or Custom,
    // which no group takes. Inline and reading only the tween, as configuring a tween that was just made
    // only stores values.
    void Changed(TweenCase& tween) {
        if (tween.filed) [[unlikely]] {
            LeaveGroup(tween);
            groupOf[static_cast<std::size_t>(tween.record)] = JOINING;
            ++joiningCount;
        }
    }
    // The same for a tween that resumes: one that a pass left out while it was paused joins again.
    void Rejoin(TweenCase& tween) {
        if (tween.registry != this || tween.record < 0) {
            return;
        }
        Changed(tween);
        auto r = static_cast<std::size_t>(tween.record);
        if (groupOf[r] == NO_GROUP) {
            groupOf[r] = JOINING;
            ++joiningCount;
        }
    }
    // Puts the tween back if it is pending and takes it out of its group.
    void LeaveGroup(TweenCase& tween);
    void MarkForKilling(TweenCase& tween);
    void NextState(TweenCase& tween, float deltaTime);
    float StateOf(const TweenCase& tween) const;
    void SetStateOf(TweenCase& tween, float state);
    float DelayOf(const TweenCase& tween) const { return tween.delay; }
    void SetDelayOf(TweenCase& tween, float newDelay) {
        Changed(tween);
        tween.delay = newDelay;
    }

    // The first sweep over one group, with curve C inlined; one table of them per instruction set.
    using Advance = void (*)(TweenRegistry&, int, float);
    // Isa: 0 for the baseline instruction set, 1 for AVX2, 2 for AVX-512.
    template <int C, int Isa> static void AdvanceGroup(TweenRegistry& registry, int group, float step);
    template <int Isa, std::size_t... I> static constexpr auto AdvanceTable(std::index_sequence<I...>);
    template <int Isa> static constexpr auto AdvanceTableFor() {
        return AdvanceTable<Isa>(std::make_index_sequence<curves::COUNT>{});
    }
    static const Advance* ChooseAdvance();

    // Puts a pending tween back to its progress before the pass.
    void Restore(int record);
    void File(int record, int group);
    // Takes the tween out of its group; its progress goes back into the tween.
    void Unfile(TweenCase& tween);
    // Files the tweens made or changed since the last pass into their groups.
    void FileChanged();
    void WriteStep(int record);
    void RestorePending();
    void RemoveKilledTweens();
    void RemoveTween(TweenCase& tween);
    void ReorganizeActiveTweens();
    // Calls `f` on every registered tween in slot order, the registry closed up first.
    template <class F> void ForEachRegistered(F f);
    void MoveRecord(int from, int to);

    // Four floats worked on lane by lane: each lane gives the bits the same single operation gives.
    using Float4 = float __attribute__((vector_size(16)));

    // Sixteen tweens of one group, each field in its own run of lanes.
    struct alignas(64) Chunk {
        float state[LANES];
        float quotient[LANES]; // the step over the duration, for the step its group last ran with
        float delay[LANES];
        float before[LANES]; // the progress before the first sweep of the running pass
        std::int16_t record[LANES];
        std::int16_t previous;
        std::int16_t next;
    };
    struct Group {
        std::int16_t first = -1;
        std::int16_t last = -1;
        int count = 0;
        // The bits of the step the quotients were computed for; none at first. A step that stays the same
        // from pass to pass (the fixed clock) divides once per tween and step.
        std::uint32_t step = 0;
        bool stepSet = false;
    };
    // What the second sweep needs to write a tween's value, read in slot order: the end values (set when
    // the tween joins a group) next to the target, so that the first sweep leaves only the eased progress.
    struct Write {
        Float4 from;
        Float4 delta;
        void* target; // NO_TARGET while the record holds no tween
        TweenCase::Kind kind;
        std::uint8_t scaled;
    };
    // Writes a midway value to a target-writing tween's target (nothing for a float tween).
    static void WriteTarget(const Write& w, float eased);
    // Advanced by the first sweep of the running pass, and its turn in the second has not come.
    bool Pending(std::size_t r) const {
        return marks[static_cast<std::size_t>(place[r])] >> 1 == pass && static_cast<int>(r) > turn;
    }
    // Where a filed tween's lanes are.
    Chunk& ChunkOf(std::size_t r) { return chunks[static_cast<std::size_t>(place[r] / LANES)]; }
    const Chunk& ChunkOf(std::size_t r) const { return chunks[static_cast<std::size_t>(place[r] / LANES)]; }
    static std::size_t LaneOf(int place) { return static_cast<std::size_t>(place % LANES); }

    // ---- per lane of the chunks, indexed by place: what the first sweep left, stored straight from its
    // vector registers: the eased progress, and the mark, pass * 2 + reached the end while the result waits
    // for the tween's turn, else 0. Past the last lane, the place of every tween in no group, whose mark
    // is never written.
    static constexpr int NO_PLACE = CHUNKS * LANES;
    alignas(64) std::array<float, NO_PLACE + 1> eased{};
    alignas(64) std::array<std::uint32_t, NO_PLACE + 1> marks{};

    // ---- per registered tween, indexed by its record, which is its slot (the duration, and the progress
    // while the tween is in no group, are kept in the tween: making one then writes few arrays)
    // Past the last record, as many more as the second sweep looks ahead, which never hold a tween.
    std::array<Write, CAPACITY + PREFETCH_DISTANCE> write{};
    // The group, or NO_GROUP, or JOINING: in no group until the next pass files it.
    std::array<std::int16_t, CAPACITY> groupOf{};
    std::array<std::int16_t, CAPACITY> place{}; // chunk * LANES + lane while in a group, else NO_PLACE
    int joiningCount = 0;

    // ---- groups
    std::array<Chunk, CHUNKS> chunks{};
    std::array<Group, GROUPS> groups{};
    int freeChunk = -1;

    // ---- slots
    Slots tweens{};
    int tweensCount = 0;
    // Tweens killed since the last pass, in kill order. A tween is killed at most once and stays registered
    // until it is removed, so the list never holds more than the registry.
    Slots killingTweens{};
    int killingTweensCount = 0;
    bool hasActiveTweens = false;
    bool requiresActiveReorganization = false;
    int reorganizeFromID = -1;
    int maxActiveLookupID = -1;

    std::uint32_t pass = 0; // below 2^31
    // The slot whose turn of the second sweep ran code from outside (a callback, a tween's own step) last:
    // only such code can ask whether a tween is pending, so a turn that only writes a target leaves it.
    // Past every slot between passes.
    int turn = CAPACITY;
    const Advance* advance;
};

} // namespace ringfall
