// Work posted from any thread (ad network callbacks, background loads) to run on the main thread at the
// start of the next frame.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    // Safe to call from any thread.
    void Post(std::function<void()> task);
    // Runs, on the calling (main) thread, everything posted before this call; tasks posted while it runs wait
    // for the next drain. Returns how many ran.
    int Drain();
    bool Empty() const;

private:
    mutable std::mutex mutex;
    std::vector<std::function<void()>> pending;
    std::vector<std::function<void()>> running;
};

} // namespace engine
