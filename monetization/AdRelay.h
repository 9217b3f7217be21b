// Carries the callbacks the ad networks and the push client raise on their own threads to the engine's
// main-thread queue, where the game's handlers run; a task posted for a component is dropped there once the
// component is gone.
#pragma once

#include <functional>
#include <memory>
#include <mutex>

namespace engine {
class Engine;
class MainThreadQueue;
} // namespace engine

namespace ringfall {

// Held by a component and copied into the tasks posted for it: the component revokes it when it is destroyed,
// and a task checks it on the main thread before it touches the component. Only the main thread revokes or
// reads it; other threads merely carry copies.
class LivenessToken {
public:
    LivenessToken() : alive(std::make_shared<bool>(true)) {}
    void Revoke() { *alive = false; }
    bool Alive() const { return *alive; }

private:
    std::shared_ptr<bool> alive;
};

class AdRelay {
public:
    // The current engine's relay, one per engine: it outlives scenes, since SDK callbacks can arrive at any
    // time, also between two scenes. Main thread only: a callback that runs on an SDK's thread posts through
    // a Shared() copy taken on the main thread, and never looks the relay up where it runs.
    static AdRelay& Get();
    static std::shared_ptr<AdRelay> Shared();

    // Sends posted tasks to this engine's main thread until the engine shuts down. Main thread only; a later
    // engine takes over from an earlier one.
    void Attach(engine::Engine& engine);
    // From any thread: `task` runs on the main thread at the start of the next frame. With no engine attached
    // (before the first, after it has shut down) there is nowhere to run it and it is dropped.
    void Post(std::function<void()> task);
    // As above, but the task runs only if `owner` is still alive when its turn comes.
    void Post(const LivenessToken& owner, std::function<void()> task);

private:
    void Detach(engine::Engine& engine);

    // Held while posting, so that an engine cannot shut down under a post in progress.
    std::mutex mutex;
    engine::MainThreadQueue* queue = nullptr;
};

} // namespace ringfall
