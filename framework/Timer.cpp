/*
 * Both overloads end in one routine that holds its own copy of the task, waits out the delay and
 * then raises it once.
 */
#include "framework/Timer.h"

namespace ringfall {

void Timer::Schedule(engine::Component& _behaviour, float delay, const Task& task) {
    behaviour = &_behaviour;
    _behaviour.StartRoutine(DoTask(task, delay));
}

void Timer::Schedule(engine::Component& _behaviour, float delay, Task::Callback task) {
    Schedule(_behaviour, delay, Task(task));
}

engine::Routine Timer::DoTask(Task task, float delay) {
    engine::WaitSeconds wait{delay};
    co_await wait;
    task.Invoke();
}

} // namespace ringfall
