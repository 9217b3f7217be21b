/*
 * Passes tasks between threads using two lists, so the mutex guards only the hand-over.
 */
#include "engine/MainThreadQueue.h"

namespace engine {

void MainThreadQueue::Post(std::function<void()> task) {
    std::lock_guard lock(mutex);
    pending.push_back(std::move(task));
}

int MainThreadQueue::Drain() {
    {
        std::lock_guard lock(mutex);
        if (pending.empty()) {
            return 0;
        }
        // Tasks run after the lock is released, so one may call Post without deadlocking.
        running.swap(pending);
    }
    int n = 0;
    for (auto& task : running) {
        task();
        ++n;
    }
    running.clear();
    return n;
}

bool MainThreadQueue::Empty() const {
    std::lock_guard lock(mutex);
    return pending.empty();
}

} // namespace engine
