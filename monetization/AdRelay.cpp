#include "monetization/AdRelay.h"

#include <utility>

#include "engine/Engine.h"

namespace ringfall {

AdRelay& AdRelay::Get() {
    static AdRelay relay;
    return relay;
}

void AdRelay::Attach(engine::Engine& engine) {
    {
        std::lock_guard lock(mutex);
        queue = &engine.mainThread;
    }
    // Once per engine however often it is attached: the callback compares equal for the same engine.
    auto detach = [e = &engine] { AdRelay::Get().Detach(*e); };
    engine.quitting -= detach;
    engine.quitting += detach;
}

void AdRelay::Detach(engine::Engine& engine) {
    std::lock_guard lock(mutex);
    if (queue == &engine.mainThread) {
        queue = nullptr;
    }
}

void AdRelay::Post(std::function<void()> task) {
    std::lock_guard lock(mutex);
    if (queue != nullptr) {
        queue->Post(std::move(task));
    }
}

void AdRelay::Post(const LivenessToken& owner, std::function<void()> task) {
    Post([owner, task = std::move(task)] {
        if (owner.Alive()) {
            task();
        }
    });
}

} // namespace ringfall
