// Keeps the started routines of one engine and resumes them in the frame steps their waits belong to.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Routine.h"

namespace engine {

struct TimeState;

class RoutineScheduler {
public:
    explicit RoutineScheduler(const TimeState& time);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine at once up to its first wait; the handle is empty when it ended before waiting.
    RoutineHandle Start(Routine routine, Component* owner);
    // Ends the routine; when it is the one running right now, it ends at its next wait.
    void Stop(RoutineHandle handle);
    void StopAllOf(const Component* owner);
    bool IsRunning(RoutineHandle handle) const;
    std::size_t ActiveCount() const { return liveCount; }

    // Frame steps.
    void ResumeFixedStep();
    void ResumeTimed();
    void ResumeEndOfFrame();

    // Called by the waits.
    void Suspend(std::uint32_t slot, coro::coroutine_handle<> h, WaitKind kind, double seconds,
                 bool (*condition)(const void*), const void* conditionArg);

private:
    struct Slot {
        Routine::Handle root;
        coro::coroutine_handle<> resumePoint;
        Component* owner = nullptr;
        std::uint32_t generation = 0;
        WaitKind kind = WaitKind::None;
        bool running = false;
        bool stopRequested = false;
        bool live = false;
        double wakeAt = 0;
        std::int64_t mark = 0; // frame, fixed step or end-of-frame pass in which the wait began
        bool (*condition)(const void*) = nullptr;
        const void* conditionArg = nullptr;
    };
    struct OrderEntry {
        std::uint32_t slot;
        std::uint32_t generation;
    };

    template <class Due> void ResumeWhere(Due due);
    void Resume(std::uint32_t slot);
    void Free(std::uint32_t slot);
    void CompactOrder();

    const TimeState& time;
    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeSlots;
    std::vector<OrderEntry> order; // slots in start order, the order in which due routines resume
    std::uint32_t nextGeneration = 1;
    std::size_t liveCount = 0;
    std::int64_t endOfFramePass = 0;
    bool orderHasHoles = false;
};

} // namespace engine
