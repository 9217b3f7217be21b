#include "monetization/AdRelay.h"

#include <utility>

#include "engine/Engine.h"

namespace ringfall {

namespace {

// Shared with the callbacks that hold it, which may run on an SDK's thread after the engine is gone: posts
// are dropped then, as the relay has been detached.
struct RelaySlot final : engine::EngineAttachment {
    std::shared_ptr<AdRelay> relay = std::make_shared<AdRelay>();
};

} // namespace

AdRelay& AdRelay::Get() {
    return *engine::Engine::Current().services.Get<RelaySlot>().relay;
}

std::shared_ptr<AdRelay> AdRelay::Shared() {
    return engine::Engine::Current().services.Get<RelaySlot>().relay;
}

void AdRelay::Attach(engine::Engine& engine) {
    {
        std::lock_guard lock(mutex);
        queue = &engine.mainThread;
    }
    // Once per engine however often it is attached: the callback compares equal for the same engine.
    auto detach = [this, e = &engine] { Detach(*e); };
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
