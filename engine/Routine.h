// Resumable routines: C++20 coroutines that yield engine waits.
//
//     Routine Blink(Image* image) {
//         WaitSeconds pause{0.5f};          // one wait object, reused on every round
//         while (true) {
//             image->color.a = 1 - image->color.a;
//             co_await pause;
//         }
//     }
//     RoutineHandle h = component.StartRoutine(Blink(image));
//
// Starting a routine runs it at once up to its first wait. The engine resumes it in the frame step that
// belongs to its wait; it ends when it returns, when it is stopped through its handle, when its component
// is destroyed or when its object is deactivated. A routine may `co_await` another routine, which then runs
// as its child. Coroutine frames come from a pool, so starting routines during play reuses memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

#include "engine/CoroutineCompat.h"

namespace engine {

class Component;
class RoutineScheduler;

// Coroutine frames in size classes, recycled rather than given back to the system. Each engine has one, so
// two engines never share a free list. A frame is made when its routine is called, before any scheduler
// sees it, so it comes from the pool of the engine current at that moment (the system's allocator when no
// engine runs) and records that pool: it goes back there wherever it ends, also under another engine. A
// frame may outlive its engine (a routine called but never started, or one started on an older engine):
// the pool's lists then stay until its last frame is back, which goes straight to the system.
class FramePool {
public:
    FramePool();
    ~FramePool();
    FramePool(const FramePool&) = delete;
    FramePool& operator=(const FramePool&) = delete;

    static void* Allocate(std::size_t size);
    static void Release(void* p, std::size_t size) noexcept;

    // Frames of this pool in use, and frames kept for reuse.
    std::size_t FramesInUse() const;
    std::size_t FramesKept() const;

private:
    struct Lists;
    Lists* lists;
};

class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = coro::coroutine_handle<promise_type>;

    // A routine that ends resumes the routine awaiting it, if that one is waiting for it. The hand-overs are
    // plain calls, not tail calls (symmetric transfer): the web build runs without tail calls, and the depth
    // stays bounded by how deeply routines nest, since a child that ends at once never suspends its parent.
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        void await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        std::uint32_t slot = 0;          // the scheduler slot of the outermost routine
        // The routine awaiting this one, once this one has suspended as its child (not while it runs at the
        // start, when the parent goes on by itself if this one ends at once).
        coro::coroutine_handle<> parent;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        static void* operator new(std::size_t size) { return FramePool::Allocate(size); }
        static void operator delete(void* p, std::size_t size) noexcept { FramePool::Release(p, size); }
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : handle(std::exchange(o.handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle = std::exchange(o.handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle); }

    // Awaiting a routine runs it as a child of the awaiting one; the parent goes on when the child returns.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        // Runs the child up to its first wait; the parent stays suspended only when the child did suspend.
        template <class P> bool await_suspend(coro::coroutine_handle<P> parent) noexcept {
            auto& cp = child.promise();
            cp.scheduler = parent.promise().scheduler;
            cp.slot = parent.promise().slot;
            child.resume();
            if (child.done()) {
                return false;
            }
            cp.parent = parent;
            return true;
        }
        void await_resume() const {
            if (child && child.promise().error) {
                std::rethrow_exception(child.promise().error);
            }
        }
    };
    ChildAwaiter operator co_await() && noexcept { return ChildAwaiter{handle}; }

private:
    friend class RoutineScheduler;
    explicit Routine(Handle h) : handle(h) {}
    Handle Release() { return std::exchange(handle, {}); }
    void Reset() {
        if (handle) {
            handle.destroy();
            handle = {};
        }
    }

    Handle handle;
};

// A started routine, as seen from outside. Stays safe to use after the routine ended: it then refers to
// nothing, even when the scheduler has reused its slot.
struct RoutineHandle {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0; // 0: no routine

    explicit operator bool() const { return generation != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

enum class WaitKind : std::uint8_t {
    None,
    Frame,
    ScaledSeconds,
    RealSeconds,
    EndOfFrame,
    FixedStep,
    Condition
};

// The common suspension point of all waits: records the wait in the routine's slot.
void SuspendRoutine(RoutineScheduler& scheduler, std::uint32_t slot, coro::coroutine_handle<> h,
                    WaitKind kind, double seconds, bool (*condition)(const void*), const void* conditionArg);

template <WaitKind KIND> struct WaitBase {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};

// Waits `seconds` of scaled time, measured from the moment of the wait. Reusable.
struct WaitSeconds : WaitBase<WaitKind::ScaledSeconds> {
    float seconds = 0;
    explicit WaitSeconds(float s) : seconds(s) {}
    void await_suspend(Routine::Handle h) const noexcept {
        SuspendRoutine(*h.promise().scheduler, h.promise().slot, h, WaitKind::ScaledSeconds, seconds, nullptr,
                       nullptr);
    }
};

// Waits `seconds` of real time: goes on while the time scale is 0. Reusable.
struct WaitRealSeconds : WaitBase<WaitKind::RealSeconds> {
    float seconds = 0;
    explicit WaitRealSeconds(float s) : seconds(s) {}
    void await_suspend(Routine::Handle h) const noexcept {
        SuspendRoutine(*h.promise().scheduler, h.promise().slot, h, WaitKind::RealSeconds, seconds, nullptr,
                       nullptr);
    }
};

// Waits one frame: resumes in the next frame's routine step.
struct WaitFrame : WaitBase<WaitKind::Frame> {
    void await_suspend(Routine::Handle h) const noexcept {
        SuspendRoutine(*h.promise().scheduler, h.promise().slot, h, WaitKind::Frame, 0, nullptr, nullptr);
    }
};

// Waits for the end of the current frame, after rendering.
struct WaitEndOfFrame : WaitBase<WaitKind::EndOfFrame> {
    void await_suspend(Routine::Handle h) const noexcept {
        SuspendRoutine(*h.promise().scheduler, h.promise().slot, h, WaitKind::EndOfFrame, 0, nullptr,
                       nullptr);
    }
};

// Waits until the next fixed step has been processed.
struct WaitFixedStep : WaitBase<WaitKind::FixedStep> {
    void await_suspend(Routine::Handle h) const noexcept {
        SuspendRoutine(*h.promise().scheduler, h.promise().slot, h, WaitKind::FixedStep, 0, nullptr, nullptr);
    }
};

// Waits until a predicate on an object holds, checked once per frame in the routine step.
template <class T> struct WaitUntil : WaitBase<WaitKind::Condition> {
    const T* target;
    bool (*predicate)(const T&);
    WaitUntil(const T& t, bool (*p)(const T&)) : target(&t), predicate(p) {}
    void await_suspend(Routine::Handle h) const noexcept {
        SuspendRoutine(*h.promise().scheduler, h.promise().slot, h, WaitKind::Condition, 0, &Check, this);
    }

private:
    static bool Check(const void* self) {
        auto* w = static_cast<const WaitUntil*>(self);
        return w->predicate(*w->target);
    }
};

} // namespace engine
