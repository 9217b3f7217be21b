// A copy of the tween creation path as it was before the update pass ran in groups (commit dda4f08): the
// process-wide slot registry, the tween base that kept its own progress and duration, the pools, the handles
// and the eight kinds the creation benchmark makes. It is kept only to be measured beside today's path in
// one program; nothing else links it. The code is the old code with its names moved into `before`, split
// over source files as it was, so that the calls that crossed a file then cross one now.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/AudioSource.h"
#include "engine/Delegate.h"
#include "engine/Image.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "framework/Ease.h"
#include "framework/EaseFunction.h"

namespace before {

// The multicast as it was then: its list ahead of its counts.
template <class... Args> class Multicast {
public:
    using Callback = engine::Delegate<void(Args...)>;

    // Starts with no callbacks, in which state Invoke runs an empty loop.
    Multicast() = default;
    // An empty delegate is dropped here and in operator+=, so passing one gives the same list as
    // the default constructor.
    Multicast(Callback cb) { // NOLINT: implicit, as it was
        if (cb) {
            Append(cb);
        }
    }
    // Copies the callbacks only. A copy taken while the source is being raised starts with raising
    // at 0 and so can be cleared outright.
    Multicast(const Multicast& o) { CopyFrom(o); }
    // The self check matters because Clear runs first and would empty the source before it is
    // copied. If this list is being raised at the time, Clear only blanks its entries, and the
    // copied callbacks land after them.
    Multicast& operator=(const Multicast& o) {
        if (this != &o) {
            Clear();
            CopyFrom(o);
        }
        return *this;
    }
    Multicast& operator+=(Callback cb) {
        if (cb) {
            Append(cb);
        }
        return *this;
    }
    // The count is taken once at the start, so a callback appended by another callback waits for
    // the next Invoke. The raising depth is a counter and not a flag because a callback may invoke
    // the same list again; Clear must stay in its careful mode until the outermost call is done.
    void Invoke(Args... args) {
        std::size_t n = count;
        ++raising;
        for (std::size_t i = 0; i < n && i < count; ++i) {
            // Taken by value: the callback may append to this list, which can reallocate overflow,
            // or clear it, which blanks the entry it was read from.
            Callback cb = At(i);
            if (cb) {
                cb(args...);
            }
        }
        --raising;
    }
    // While the list is being raised the entries are blanked in place and count stays, so the
    // indexes of the running loop remain valid and the callbacks not yet reached are skipped by
    // its empty test. Otherwise the list is really emptied.
    void Clear() {
        if (raising > 0) {
            for (std::size_t i = 0; i < count; ++i) {
                At(i) = Callback{};
            }
            holes = true;
            return;
        }
        // The inline entries keep their old delegates; a count of 0 hides them, and Append
        // overwrites them one by one.
        count = 0;
        overflow.clear();
    }

private:
    // The first four callbacks sit inside the object and need no heap. The fifth has index 4 and
    // goes to overflow[0].
    static constexpr std::size_t INLINE = 4;
    Callback& At(std::size_t i) { return i < INLINE ? inlineItems[i] : overflow[i - INLINE]; }
    const Callback& At(std::size_t i) const { return i < INLINE ? inlineItems[i] : overflow[i - INLINE]; }
    // Entries fill in order, so overflow holds count - 4 callbacks once count is past 4, which is
    // what At relies on.
    void Append(const Callback& cb) {
        if (count < INLINE) {
            inlineItems[count] = cb;
        } else {
            overflow.push_back(cb);
        }
        ++count;
    }
    // Blanked entries are skipped, so the copy is packed: a source of A, blank, C becomes A, C
    // with a count of 2.
    void CopyFrom(const Multicast& o) {
        for (std::size_t i = 0; i < o.count; ++i) {
            if (o.At(i)) {
                Append(o.At(i));
            }
        }
    }

    std::array<Callback, INLINE> inlineItems{};
    std::vector<Callback> overflow;
    std::size_t count = 0;
    int raising = 0;
    bool holes = false;
};

// The curve cache as it was then: filled on the first request for each curve.
const ringfall::EaseFunction& GetFunction(ringfall::Ease::Type ease);

using TweenCallback = Multicast<>;
using TweenFloatCallback = Multicast<float>;

class TweenCase;

// The part of a pool entry that stays in place while tweens come and go in the storage beside it.
// Handles point here and not at the tween, and compare their saved generation with this one to
// tell whether their tween is still the one in the cell.
struct TweenCell {
    TweenCase* tween = nullptr;
    std::uint32_t generation = 1;
    TweenCell* nextFree = nullptr;
    // Address of the owning pool's list head, set in Grow. It lets code that does not know the
    // tween's type reach the right list.
    TweenCell** freeList = nullptr;
    TweenCallback onCompleteCallback;
};

void ReleaseTween(TweenCell& cell) noexcept;

template <class T> class TweenPool;
class Tween;

class TweenCase {
public:
    virtual ~TweenCase() = default;
    TweenCase(const TweenCase&) = delete;
    TweenCase& operator=(const TweenCase&) = delete;

    // -1 lies outside the registry's index range, so it cannot be mistaken for a slot.
    int activeId = -1;
    float delay = 0.0f;
    bool isActive = false;
    bool isPaused = false;
    bool isUnscaled = false;
    bool isCompleted = false;
    bool isKilling = false;
    float state = 0.0f;
    // Has no initial value here, and Interpolate follows it without a test, so it must point at a
    // curve before the tween is first invoked.
    const ringfall::EaseFunction* easeFunction;
    TweenCallback& onCompleteCallback;
    const engine::SceneObject* boundObject = nullptr;

    // Writes the value that belongs to the current state; the kinds pass state through the curve
    // by Interpolate.
    virtual void Invoke() = 0;
    // Writes the end value itself, without asking the curve.
    virtual void DefaultComplete() = 0;

    // The setters return the tween, so that they can be chained as the creation functions do.
    TweenCase& Kill();
    TweenCase& SetUnscaledMode(bool isUnscaled);
    TweenCase& SetEasing(ringfall::Ease::Type ease);
    TweenCase& SetTime(float newDelay);
    TweenCase& BindTo(const engine::SceneObject& object);
    TweenCase& OnComplete(TweenCallback::Callback callback);

    float Interpolate(float p) const { return (*easeFunction)(p); }

protected:
    explicit TweenCase(TweenCell& cell);

private:
    template <class T> friend class TweenPool;
    friend class TweenHandle;
    friend class Tween;
    friend void ReleaseTween(TweenCell& cell) noexcept;

    TweenCell* cell;
};

// One pool for each tween kind, handing out entries from chunks of 64 through a free list threaded
// through the cells. Chunks are added but never moved or freed before the pool ends, so pointers
// to cells stay valid: growing the chunks vector moves only the owners of the memory, not the
// entries.
template <class T> class TweenPool {
public:
    static TweenPool& Instance() {
        static TweenPool pool;
        return pool;
    }

    TweenPool(const TweenPool&) = delete;
    TweenPool& operator=(const TweenPool&) = delete;

    // Takes the first free cell and builds the tween in the storage beside it. The cell leaves the
    // list before the constructor runs, so a tween of the same kind made inside that constructor
    // would get another cell. If the constructor throws, the cell goes back to the head and the
    // exception passes on.
    template <class... A> T& Construct(A&&... args) {
        if (freeList == nullptr) {
            Grow();
        }
        TweenCell* cell = freeList;
        freeList = cell->nextFree;
        cell->nextFree = nullptr;
        T* tween;
        try {
            tween = ::new (static_cast<void*>(EntryOf(*cell).storage)) T(*cell, std::forward<A>(args)...);
        } catch (...) {
            cell->nextFree = freeList;
            freeList = cell;
            throw;
        }
        // Set only once the constructor has returned. The pool's destructor takes a non-null tween
        // as the sign of one to release.
        cell->tween = tween;
        return *tween;
    }

private:
    static constexpr std::size_t CHUNK = 64;
    static constexpr std::size_t LINE = 64;

    // The cell comes first so that EntryOf can turn its address into the entry's. The storage is
    // raw bytes, so an entry can exist without a tween, and starts on a 64-byte boundary, or a
    // stricter one if T asks for it.
    struct Entry {
        TweenCell cell;
        alignas(alignof(T) > LINE ? alignof(T) : LINE) std::byte storage[sizeof(T)];
    };
    // memory owns the bytes, while entries points at the first aligned address in them, which may
    // lie past memory.get().
    struct Chunk {
        std::unique_ptr<std::byte[]> memory;
        Entry* entries;
    };

    TweenPool() = default;
    // The entries were built by placement new, so their destructors must be called by hand before
    // the chunks free the raw bytes. Tweens still alive are released first, while their cells
    // exist.
    ~TweenPool() {
        for (Chunk& chunk : chunks) {
            for (std::size_t i = 0; i < CHUNK; ++i) {
                if (chunk.entries[i].cell.tween != nullptr) {
                    ReleaseTween(chunk.entries[i].cell);
                }
                chunk.entries[i].~Entry();
            }
        }
    }

    // The cast holds only because the first member of a standard-layout struct shares the struct's
    // address; a change that breaks the layout fails to compile here.
    static Entry& EntryOf(TweenCell& cell) {
        static_assert(std::is_standard_layout_v<Entry>);
        return *reinterpret_cast<Entry*>(&cell);
    }

    // Called only with an empty free list, so the last new cell ends the list with a null
    // nextFree. The vector's room is reserved first: a throwing push_back after the entries were
    // built would free their bytes without destroying them.
    void Grow() {
        chunks.reserve(chunks.size() + 1);
        // The extra alignof(Entry) bytes leave room to move the start up. With an alignment of 64
        // and memory at 16 past a boundary, the start moves by 48 and all 64 entries still fit.
        std::size_t bytes = CHUNK * sizeof(Entry) + alignof(Entry);
        auto memory = std::make_unique<std::byte[]>(bytes);
        void* start = memory.get();
        std::align(alignof(Entry), CHUNK * sizeof(Entry), start, bytes);
        auto* entries = static_cast<Entry*>(start);
        for (std::size_t i = 0; i < CHUNK; ++i) {
            ::new (static_cast<void*>(&entries[i])) Entry{};
        }
        chunks.push_back({std::move(memory), entries});
        // Linked from the last to the first, so entry 0 ends at the head and a new chunk is used
        // in address order.
        for (std::size_t i = CHUNK; i-- > 0;) {
            entries[i].cell.freeList = &freeList;
            entries[i].cell.nextFree = freeList;
            freeList = &entries[i].cell;
        }
    }

    std::vector<Chunk> chunks;
    TweenCell* freeList = nullptr;
};

// A weak reference to a tween, cheap to copy: it owns nothing and does not keep the tween alive.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(const TweenCase& tween) : cell(tween.cell), generation(tween.cell->generation) {}

    // Null for a default handle and for one whose cell has moved on to another generation, so a
    // result should be used at once and not stored.
    TweenCase* Get() const {
        return cell != nullptr && cell->generation == generation ? cell->tween : nullptr;
    }
    // On a handle whose tween is gone this changes nothing, and the handle still comes back for
    // chaining.
    TweenHandle SetEasing(ringfall::Ease::Type ease) const {
        if (TweenCase* t = Get()) {
            t->SetEasing(ease);
        }
        return *this;
    }

private:
    TweenCell* cell = nullptr;
    std::uint32_t generation = 0;
};

class Tween {
public:
    static constexpr int DEFAULT_MAX_TWEENS = 1000;
    using Slots = std::array<TweenCase*, DEFAULT_MAX_TWEENS>;

    // Builds the tween in its kind's pool, then enters it in the registry. If the registry throws,
    // the tween is released before the exception goes on, or its cell would stay taken with no
    // handle to it.
    template <class T, class... A> static TweenHandle Create(A&&... args) {
        T& tween = TweenPool<T>::Instance().Construct(std::forward<A>(args)...);
        try {
            AddTween(tween);
        } catch (...) {
            ReleaseTween(*tween.cell);
            throw;
        }
        return TweenHandle(tween);
    }

    static TweenHandle DelayedCall(float delay, TweenCallback::Callback callback, bool unscaledTime = false);
    // An argument that must first be converted to a Callback can match only this overload, as the
    // list overload would need two user-defined conversions in a row.
    static TweenHandle DoFloat(float startValue, float resultValue, float time,
                               TweenFloatCallback::Callback callback, bool unscaledTime = false);
    static TweenHandle DoFloat(float startValue, float resultValue, float time,
                               const TweenFloatCallback& callback, bool unscaledTime = false);

    // Kills every tween and lets them go, as the next update pass did.
    static void RemoveAll();
    static int TweensCount() { return tweensCount; }

private:
    friend class TweenCase;

    static void AddTween(TweenCase& tween);
    static void MarkForKilling(TweenCase& tween);
    static void RemoveKilledTweens();
    static void RemoveTween(TweenCase& tween);
    static void ReorganizeActiveTweens();

    // Plain pointers in a fixed array: the tweens themselves live in the pools.
    inline static Slots tweens{};
    inline static int tweensCount = 0;
    inline static Slots killingTweens{};
    inline static int killingTweensCount = 0;
    inline static bool hasActiveTweens = false;
    inline static bool requiresActiveReorganization = false;
    inline static int reorganizeFromID = -1;
    inline static int maxActiveLookupID = -1;
};

// Base of the kinds that write to a target. The start value is no constructor argument: each kind
// reads it from the target in its own constructor.
template <class T, class V> class TweenCaseFunction : public TweenCase {
public:
    T tweenObject;
    V startValue{};
    V resultValue;

protected:
    TweenCaseFunction(TweenCell& cell, T tweenObject, V resultValue)
        : TweenCase(cell), tweenObject(tweenObject), resultValue(resultValue) {}
};

// The constructor is private and TweenPool is a friend, so these tweens are built only in a pool
// entry, beside the cell they refer to.
#define BEFORE_TWEEN_KIND(Name, Target, Value)                                                               \
    class Name final : public TweenCaseFunction<Target*, Value> {                                            \
    public:                                                                                                  \
        void Invoke() override;                                                                              \
        void DefaultComplete() override;                                                                     \
                                                                                                             \
    private:                                                                                                 \
        template <class T> friend class TweenPool;                                                           \
        Name(TweenCell& cell, Target* target, Value resultValue);                                            \
    };
BEFORE_TWEEN_KIND(TweenCaseTransfomPositionX, engine::Transform, float)
BEFORE_TWEEN_KIND(TweenCaseTransfomPositionY, engine::Transform, float)
BEFORE_TWEEN_KIND(TweenCaseTransfomLocalRotate, engine::Transform, engine::Quaternion)
BEFORE_TWEEN_KIND(TweenCaseTransfomScale, engine::Transform, engine::Vector3)
BEFORE_TWEEN_KIND(TweenCaseImageFade, engine::Image, float)
BEFORE_TWEEN_KIND(TweenCaseAudioSourceVolume, engine::AudioSource, float)
#undef BEFORE_TWEEN_KIND

class TweenCaseDefault final : public TweenCase {
public:
    // There is no value to write; this kind has only the timing and completion parts of its base.
    void Invoke() override {}
    void DefaultComplete() override {}

private:
    template <class T> friend class TweenPool;
    explicit TweenCaseDefault(TweenCell& cell) : TweenCase(cell) {}
};

class TweenCaseFloat final : public TweenCase {
public:
    float startValue;
    float resultValue;
    TweenFloatCallback callback;

    void Invoke() override;
    void DefaultComplete() override;

private:
    template <class T> friend class TweenPool;
    // The callback list is copied, so callbacks added to the caller's list later do not reach this
    // tween.
    TweenCaseFloat(TweenCell& cell, float startValue, float resultValue, const TweenFloatCallback& callback)
        : TweenCase(cell), startValue(startValue), resultValue(resultValue), callback(callback) {}
};

TweenHandle DOMoveX(engine::Transform& transform, float resultValue, float time, bool unscaledTime = false);
TweenHandle DOMoveY(engine::Transform& transform, float resultValue, float time, bool unscaledTime = false);
TweenHandle DOLocalRotate(engine::Transform& transform, engine::Quaternion resultValue, float time,
                          bool unscaledTime = false);
TweenHandle DOScale(engine::Transform& transform, engine::Vector3 resultValue, float time,
                    bool unscaledTime = false);
TweenHandle DOFade(engine::Image& image, float resultValue, float time, bool unscaledTime = false);
TweenHandle DOVolume(engine::AudioSource& audioSource, float resultValue, float time,
                     bool unscaledTime = false);

} // namespace before
