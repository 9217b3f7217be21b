// The thread the simulated networks raise their callbacks on, as a real SDK raises them on threads of its
// own. The pump hands it a job and waits until the job has run, so that a run on the fixed clock repeats
// exactly while the callbacks still come from another thread. Inline, the job runs on the caller's thread
// instead.
#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/ads/SimulatedAdSettings.h"

namespace platform::ads {

class SdkCallbackThread {
public:
    explicit SdkCallbackThread(CallbackThreading threading);
    // Waits for nothing: it is idle whenever no Run is under way.
    ~SdkCallbackThread();
    SdkCallbackThread(const SdkCallbackThread&) = delete;
    SdkCallbackThread& operator=(const SdkCallbackThread&) = delete;

    // Runs `job` on the callback thread and returns once it has run, rethrowing what it threw. From one
    // thread at a time, and never from inside a job.
    void Run(const std::function<void()>& job);

    // The worker's id; the default id when jobs run inline.
    std::thread::id Id() const { return worker.get_id(); }

private:
    void Loop();

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable finished;
    const std::function<void()>* job = nullptr;
    bool done = false;
    bool stopping = false;
    std::exception_ptr failure;
    std::thread worker; // last: started once the rest is ready
};

} // namespace platform::ads
