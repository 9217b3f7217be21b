// Runs a task once after a delay of scaled game time, as a resumable routine on a component the caller names:
// the task dies with that component and waits while the game is paused.
#pragma once

#include "engine/Component.h"
#include "engine/Delegate.h"
#include "engine/Routine.h"

namespace ringfall {

class Timer {
public:
    using Task = engine::Multicast<>;

    // Starts the routine on `_behaviour` (which must be active); even a delay of 0 defers the task to a later
    // frame. There is no way to cancel it through the timer.
    static void Schedule(engine::Component& _behaviour, float delay, const Task& task);
    static void Schedule(engine::Component& _behaviour, float delay, Task::Callback task);

    // The component the last task was scheduled on; kept for inspection only.
    inline static engine::Component* behaviour = nullptr;

private:
    static engine::Routine DoTask(Task task, float delay);
};

} // namespace ringfall
