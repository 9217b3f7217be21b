#include <array>
#include <new>
#include <string>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/RoutineScheduler.h"
#include "engine/Time.h"

namespace engine {

// Size classes of 64 bytes up to 2 KiB; larger frames go to the system allocator. Main thread only.
namespace {
constexpr std::size_t GRANULE = 64;
constexpr std::size_t CLASSES = 32;
struct FreeNode {
    FreeNode* next;
};
// Ahead of every frame: the lists it returns to, null for a frame of the system's allocator. Its size keeps
// the frame behind it as aligned as the allocator's own blocks.
struct FrameHeader {
    void* owner;
};
constexpr std::size_t HEADER = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
static_assert(sizeof(FrameHeader) <= HEADER);

std::size_t ClassOf(std::size_t size) {
    return (size + HEADER + GRANULE - 1) / GRANULE;
}
} // namespace

struct FramePool::Lists {
    std::array<FreeNode*, CLASSES> free{};
    std::size_t inUse = 0;
    std::size_t kept = 0;
    bool retired = false; // its engine has gone; frames still out go back to the system
};

FramePool::FramePool() : lists(new Lists) {}

FramePool::~FramePool() {
    for (FreeNode*& head : lists->free) {
        while (FreeNode* n = head) {
            head = n->next;
            ::operator delete(n);
        }
    }
    lists->kept = 0;
    if (lists->inUse == 0) {
        delete lists;
    } else {
        lists->retired = true;
    }
}

std::size_t FramePool::FramesInUse() const {
    return lists->inUse;
}

std::size_t FramePool::FramesKept() const {
    return lists->kept;
}

void* FramePool::Allocate(std::size_t size) {
    std::size_t cls = ClassOf(size);
    Engine* engine = Engine::CurrentOrNull();
    Lists* owner = engine != nullptr && cls <= CLASSES ? engine->routineFrames.lists : nullptr;
    void* block;
    if (owner == nullptr) {
        block = ::operator new(size + HEADER);
    } else if (FreeNode* n = owner->free[cls - 1]) {
        owner->free[cls - 1] = n->next;
        --owner->kept;
        block = n;
    } else {
        block = ::operator new(cls* GRANULE);
    }
    if (owner != nullptr) {
        ++owner->inUse;
    }
    static_cast<FrameHeader*>(block)->owner = owner;
    return static_cast<char*>(block) + HEADER;
}

void FramePool::Release(void* p, std::size_t size) noexcept {
    void* block = static_cast<char*>(p) - HEADER;
    auto* owner = static_cast<Lists*>(static_cast<FrameHeader*>(block)->owner);
    if (owner == nullptr) {
        ::operator delete(block);
        return;
    }
    --owner->inUse;
    if (owner->retired) {
        ::operator delete(block);
        if (owner->inUse == 0) {
            delete owner;
        }
        return;
    }
    std::size_t cls = ClassOf(size);
    auto* n = static_cast<FreeNode*>(block);
    n->next = owner->free[cls - 1];
    owner->free[cls - 1] = n;
    ++owner->kept;
}

void Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    // The parent may destroy this routine's frame (and this awaiter in it) as it goes on: nothing here is
    // touched after the resume.
    if (auto parent = h.promise().parent) {
        parent.resume();
    }
}

void SuspendRoutine(RoutineScheduler& scheduler, std::uint32_t slot, coro::coroutine_handle<> h,
                    WaitKind kind, double seconds, bool (*condition)(const void*), const void* conditionArg) {
    scheduler.Suspend(slot, h, kind, seconds, condition, conditionArg);
}

// A wait that is due "at time t" ends in the first frame whose time reaches t; the tolerance absorbs the
// rounding of summed frame steps, so that 3 frames of 1/60 s end a 0.05 s wait.
static constexpr double TIME_EPSILON = 1e-6;

RoutineScheduler::RoutineScheduler(const TimeState& t) : time(t) {
    slots.reserve(64);
    order.reserve(64);
    freeSlots.reserve(64);
}

RoutineScheduler::~RoutineScheduler() {
    for (std::uint32_t i = 0; i < slots.size(); ++i) {
        if (slots[i].live) {
            slots[i].root.destroy();
        }
    }
}

RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner) {
    Routine::Handle h = routine.Release();
    if (!h) {
        return {};
    }
    std::uint32_t index;
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots.size());
        slots.emplace_back();
    }
    Slot& s = slots[index];
    s = Slot{};
    s.root = h;
    s.resumePoint = h;
    s.owner = owner;
    s.generation = nextGeneration++;
    if (nextGeneration == 0) {
        nextGeneration = 1;
    }
    s.live = true;
    h.promise().scheduler = this;
    h.promise().slot = index;
    ++liveCount;
    order.push_back({index, s.generation});
    RoutineHandle handle{index, s.generation};
    Resume(index);
    return IsRunning(handle) ? handle : RoutineHandle{};
}

bool RoutineScheduler::IsRunning(RoutineHandle h) const {
    return h.generation != 0 && h.slot < slots.size() && slots[h.slot].live &&
           slots[h.slot].generation == h.generation;
}

void RoutineScheduler::Stop(RoutineHandle h) {
    if (!IsRunning(h)) {
        return;
    }
    if (slots[h.slot].running) {
        slots[h.slot].stopRequested = true;
    } else {
        Free(h.slot);
    }
}

void RoutineScheduler::StopAllOf(const Component* owner) {
    for (std::uint32_t i = 0; i < slots.size(); ++i) {
        Slot& s = slots[i];
        if (s.live && s.owner == owner) {
            if (s.running) {
                s.stopRequested = true;
            } else {
                Free(i);
            }
        }
    }
}

void RoutineScheduler::Suspend(std::uint32_t slot, coro::coroutine_handle<> h, WaitKind kind, double seconds,
                               bool (*condition)(const void*), const void* conditionArg) {
    Slot& s = slots[slot];
    s.resumePoint = h;
    s.kind = kind;
    s.condition = condition;
    s.conditionArg = conditionArg;
    switch (kind) {
    case WaitKind::ScaledSeconds:
        s.wakeAt = time.scaledTime + seconds;
        s.mark = time.frameCount;
        break;
    case WaitKind::RealSeconds:
        s.wakeAt = time.realTime + seconds;
        s.mark = time.frameCount;
        break;
    case WaitKind::FixedStep:
        s.mark = time.fixedStepCount;
        break;
    case WaitKind::EndOfFrame:
        s.mark = endOfFramePass;
        break;
    default:
        s.mark = time.frameCount;
        break;
    }
}

void RoutineScheduler::Resume(std::uint32_t index) {
    {
        Slot& s = slots[index];
        s.running = true;
        s.kind = WaitKind::None;
        coro::coroutine_handle<> h = s.resumePoint;
        h.resume();
    }
    // The slot vector may have grown while the routine ran.
    Slot& s = slots[index];
    s.running = false;
    if (s.root.done()) {
        if (s.root.promise().error) {
            try {
                std::rethrow_exception(s.root.promise().error);
            } catch (const std::exception& e) {
                Log::Exception(e, s.owner);
            } catch (...) {
                Log::Error("a routine ended with an exception that is not a std::exception", s.owner);
            }
        }
        Free(index);
    } else if (s.stopRequested) {
        Free(index);
    }
}

void RoutineScheduler::Free(std::uint32_t index) {
    Slot& s = slots[index];
    Routine::Handle root = s.root;
    s.live = false;
    s.root = {};
    s.resumePoint = {};
    s.owner = nullptr;
    s.kind = WaitKind::None;
    --liveCount;
    freeSlots.push_back(index);
    orderHasHoles = true;
    // Destroying the frame runs the routine's destructors, which may start or stop other routines.
    root.destroy();
}

template <class Due> void RoutineScheduler::ResumeWhere(Due due) {
    // Routines started while this pass runs are appended to `order` and were already run to their first
    // wait, which began in this step, so the pass does not need to reach them.
    std::size_t n = order.size();
    for (std::size_t i = 0; i < n; ++i) {
        OrderEntry e = order[i];
        Slot& s = slots[e.slot];
        if (!s.live || s.generation != e.generation || s.running) {
            continue;
        }
        if (due(s)) {
            Resume(e.slot);
        }
    }
    if (orderHasHoles) {
        CompactOrder();
    }
}

void RoutineScheduler::CompactOrder() {
    std::size_t w = 0;
    for (auto e : order) {
        const Slot& s = slots[e.slot];
        if (s.live && s.generation == e.generation) {
            order[w++] = e;
        }
    }
    order.resize(w);
    orderHasHoles = false;
}

void RoutineScheduler::ResumeFixedStep() {
    std::int64_t step = time.fixedStepCount;
    ResumeWhere([step](const Slot& s) { return s.kind == WaitKind::FixedStep && s.mark < step; });
}

void RoutineScheduler::ResumeTimed() {
    std::int64_t frame = time.frameCount;
    double scaled = time.scaledTime + TIME_EPSILON;
    double real = time.realTime + TIME_EPSILON;
    ResumeWhere([=](const Slot& s) {
        if (s.mark >= frame) {
            return false;
        }
        switch (s.kind) {
        case WaitKind::Frame:
            return true;
        case WaitKind::ScaledSeconds:
            return scaled >= s.wakeAt;
        case WaitKind::RealSeconds:
            return real >= s.wakeAt;
        case WaitKind::Condition:
            return s.condition(s.conditionArg);
        default:
            return false;
        }
    });
}

void RoutineScheduler::ResumeEndOfFrame() {
    std::int64_t pass = endOfFramePass++;
    ResumeWhere([pass](const Slot& s) { return s.kind == WaitKind::EndOfFrame && s.mark <= pass; });
}

} // namespace engine
